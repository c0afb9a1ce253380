# Sourced by the scripts that need a pseudo-terminal pair (POSIX sh).
# pty_pair_start DIR A B: starts socat with the two ends linked as DIR/A and DIR/B, waits until
# both links exist, and leaves socat's process id in PTY_PAIR_PID. Fails, with socat's own
# complaint, when no pair appears within ten seconds.
pty_pair_start() {
  socat pty,raw,echo=0,link="$1/$2" pty,raw,echo=0,link="$1/$3" </dev/null 2>"$1/socat.log" &
  PTY_PAIR_PID=$!
  tries=0
  while [ ! -e "$1/$2" ] || [ ! -e "$1/$3" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
      echo "socat made no pty pair" >&2
      cat "$1/socat.log" >&2
      return 1
    fi
    sleep 0.05
  done
}

# pty_hold DIR A B: makes each end the controlling terminal of a session of its own that only
# holds it. The wineserver is a session leader without a terminal: the first pty it opens would
# become its controlling terminal, and socat's exit would then hang it up (dumping its objects).
# Leaves the holders' process ids in PTY_HOLDER_PIDS, separated by spaces.
pty_hold() {
  pty_hold_dir=$1
  shift
  PTY_HOLDER_PIDS=
  for pty_hold_end in "$@"; do
    setsid sh -c 'exec sleep 86400 <"$1"' sh "$(readlink -f "$pty_hold_dir/$pty_hold_end")" &
    PTY_HOLDER_PIDS="$PTY_HOLDER_PIDS $!"
  done
}
