#!/usr/bin/env python3
"""The network peer of the control's script-host test, on loopback only.

Writes into DIR the ports it uses (tcp_port, refused_port, udp_port), then: serves one TCP
client numbered GGA sentences 1..200 and half of one more, keeps what the client sends in
DIR/received until it has a whole line, and closes; then sends numbered datagrams from 1001 to
udp_port every 20 ms until DIR/stop appears or 60 s pass. Usage: network_peer.py DIR
"""
import functools
import os
import socket
import sys
import time


def numbered(n):
    body = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,%d,M,46.9,M,," % n
    checksum = functools.reduce(lambda a, c: a ^ ord(c), body, 0)
    return ("$%s*%02X\r\n" % (body, checksum)).encode()


def free_port(kind):
    s = socket.socket(socket.AF_INET, kind)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    folder = sys.argv[1]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    ports = {"tcp_port": server.getsockname()[1],
             "refused_port": free_port(socket.SOCK_STREAM),
             "udp_port": free_port(socket.SOCK_DGRAM)}
    for name, port in ports.items():
        with open(os.path.join(folder, name + ".tmp"), "w") as f:
            f.write(str(port))
        os.rename(os.path.join(folder, name + ".tmp"), os.path.join(folder, name))
    end = time.monotonic() + 60
    server.settimeout(60)
    client, _ = server.accept()
    for n in range(1, 201):
        client.sendall(numbered(n))
        if n % 20 == 0:
            time.sleep(0.01)
    client.sendall(numbered(9999)[:30])
    client.settimeout(30)
    received = b""
    while b"\n" not in received:
        data = client.recv(4096)
        if not data:
            break
        received += data
    with open(os.path.join(folder, "received"), "wb") as f:
        f.write(received)
    client.close()
    server.close()
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    n = 1001
    while time.monotonic() < end and not os.path.exists(os.path.join(folder, "stop")):
        sender.sendto(numbered(n) + numbered(n + 1), ("127.0.0.1", ports["udp_port"]))
        n += 2
        time.sleep(0.02)


if __name__ == "__main__":
    main()
