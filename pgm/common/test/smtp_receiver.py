"""A minimal SMTP receiver for the report-mail peer test.

Listens on 127.0.0.1 only, on a free port that it prints first, takes one
session, writes what it received to the file named by its argument and
ends: lines "MAIL <address>", "RCPT <address>", then "DATA" and the message
lines (dot-stuffing undone). Gives up after 60 seconds without a client.
"""
import socket
import sys


def serve(connection, record):
    reader = connection.makefile("rb")

    def reply(text):
        connection.sendall((text + "\r\n").encode("ascii"))

    reply("220 127.0.0.1 test receiver")
    while True:
        raw = reader.readline()
        if not raw:
            return
        line = raw.decode("latin-1").rstrip("\r\n")
        verb = line[:4].upper()
        if verb in ("EHLO", "HELO"):
            reply("250 127.0.0.1")
        elif verb == "MAIL":
            record.append("MAIL " + line.split(":", 1)[1].strip())
            reply("250 OK")
        elif verb == "RCPT":
            record.append("RCPT " + line.split(":", 1)[1].strip())
            reply("250 OK")
        elif verb == "DATA":
            reply("354 end with a dot")
            record.append("DATA")
            while True:
                data = reader.readline().decode("latin-1").rstrip("\r\n")
                if data == ".":
                    break
                record.append(data[1:] if data.startswith("..") else data)
            reply("250 queued")
        elif verb == "QUIT":
            reply("221 bye")
            return
        else:
            reply("250 OK")


def main():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(60)
    print(server.getsockname()[1], flush=True)
    record = []
    try:
        connection, _ = server.accept()
        connection.settimeout(60)
        serve(connection, record)
        connection.close()
    except OSError as error:
        record.append("FAILED " + str(error))
    with open(sys.argv[1], "w", encoding="latin-1") as out:
        out.write("\n".join(record) + "\n")


if __name__ == "__main__":
    main()
