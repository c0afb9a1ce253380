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
