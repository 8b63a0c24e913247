#!/usr/bin/env python3
"""A scripted TDS server for the agent's tests of its SQL Server page.

It speaks enough of TDS 7.x for the FreeTDS ODBC driver: PRELOGIN without encryption, LOGIN7 answered by
LOGINACK with the database and packet size, SQL batches and sp_executesql calls answered from a script, and
ATTENTION (a cancel) answered by DONE with the attention flag.

The script is a JSON file:
  {"login": {"user": "u", "password": "p", "database": "d"},   # optional: a login that differs fails
   "database": "tessix",                                       # the database a login lands in
   "statements": [{"sql": "select 1", "params": ["x"], "delay": 2, "results": [...]}]}
A statement matches a batch (or an sp_executesql call, its "@Pn" markers read as "?") by its text with outer
blanks removed; "params", when given, must equal the call's values. "delay" waits that many seconds before
answering (an ATTENTION ends the wait). Each result is one of
  {"columns": [{"name": "a", "type": "int"}, ...], "rows": [[1], [null]]}
  {"done": 3}                                   a statement without result set and its row count
  {"done": null}                                the same without a count (under SET NOCOUNT ON)
  {"error": "text", "number": 208, "class": 16}  {"info": "text", "number": 5701}
Column types: bit tinyint smallint int bigint real float money smallmoney decimal numeric datetime
smalldatetime date time datetime2 datetimeoffset char varchar nchar nvarchar text ntext binary varbinary
uniqueidentifier, with "size" (characters or bytes, -1 for max), "precision", "scale".

Every login, batch, call and attention is appended to the log file, one line each, so tests see what the
driver sent. The listening port is written to the port file once the server accepts connections.
"""

import argparse
import datetime
import decimal
import json
import os
import queue
import re
import socket
import struct
import sys
import threading
import uuid

PACKET_SQL_BATCH = 1
PACKET_RPC = 3
PACKET_REPLY = 4
PACKET_ATTENTION = 6
PACKET_LOGIN7 = 16
PACKET_PRELOGIN = 18

DONE_MORE = 0x01
DONE_ERROR = 0x02
DONE_COUNT = 0x10
DONE_ATTENTION = 0x20

TOKEN_DONE = 0xFD
TOKEN_DONEPROC = 0xFE
TOKEN_DONEINPROC = 0xFF

# SQL_Latin1_General_CP1_CI_AS: Windows-1252 for the single-byte character types.
COLLATION = bytes([0x09, 0x04, 0xD0, 0x00, 0x34])
PROCEDURE_EXECUTESQL = 10


class ProtocolError(Exception):
    pass


def b_varchar(text):
    data = text.encode("utf-16-le")
    return bytes([len(data) // 2]) + data


def us_varchar(text):
    data = text.encode("utf-16-le")
    return struct.pack("<H", len(data) // 2) + data


def token_with_length(token, body):
    return bytes([token]) + struct.pack("<H", len(body)) + body


def env_change(kind, new, old=""):
    return token_with_length(0xE3, bytes([kind]) + b_varchar(new) + b_varchar(old))


def message_token(token, number, klass, text, line=1):
    body = struct.pack("<iBB", number, 1, klass) + us_varchar(text) + b_varchar("tessix-tds") + b_varchar("")
    return token_with_length(token, body + struct.pack("<i", line))


def done_token(token, status, count=0, command=0xC1):
    return bytes([token]) + struct.pack("<HHQ", status, command, count)


# --- values ----------------------------------------------------------------------------------------------

EPOCH_1900 = datetime.datetime(1900, 1, 1)
DATE_ZERO = datetime.date(1, 1, 1)


def parse_datetime(text):
    return datetime.datetime.fromisoformat(text)


def time_length(scale):
    return 3 if scale <= 2 else 4 if scale <= 4 else 5


def time_units(moment, scale):
    seconds = moment.hour * 3600 + moment.minute * 60 + moment.second
    return (seconds * 10**7 + moment.microsecond * 10) // 10 ** (7 - scale)


def little(number, size, signed=False):
    return number.to_bytes(size, "little", signed=signed)


def plp(data):
    out = struct.pack("<Q", len(data))
    # Chunks of odd sizes, so that a reader must join them whatever their bounds.
    for start in range(0, len(data), 3001):
        chunk = data[start:start + 3001]
        out += struct.pack("<I", len(chunk)) + chunk
    return out + struct.pack("<I", 0)


class Column:
    INTEGERS = {"tinyint": 1, "smallint": 2, "int": 4, "bigint": 8}
    CHARACTERS = {"char": 0xAF, "varchar": 0xA7, "nchar": 0xEF, "nvarchar": 0xE7, "binary": 0xAD,
                  "varbinary": 0xA5}

    def __init__(self, spec):
        self.name = spec.get("name", "")
        self.type = spec["type"]
        self.size = spec.get("size", 30)
        self.precision = spec.get("precision", 18)
        self.scale = spec.get("scale", 7 if self.type in ("time", "datetime2", "datetimeoffset") else 0)
        if self.type not in self.INTEGERS and self.type not in self.CHARACTERS and self.type not in (
                "bit", "real", "float", "money", "smallmoney", "decimal", "numeric", "datetime",
                "smalldatetime", "date", "time", "datetime2", "datetimeoffset", "text", "ntext",
                "uniqueidentifier"):
            raise ProtocolError("unknown column type " + self.type)

    def unicode(self):
        return self.type in ("nchar", "nvarchar", "ntext")

    def encode_text(self, value):
        if self.type in ("binary", "varbinary"):
            return bytes.fromhex(value)
        return value.encode("utf-16-le" if self.unicode() else "cp1252")

    def metadata(self):
        flags = 0x0001  # nullable
        info = self.type_info()
        name = b_varchar(self.name)
        if self.type in ("text", "ntext"):
            info += bytes([1]) + us_varchar("t")
        return struct.pack("<IH", 0, flags) + info + name

    def type_info(self):
        t = self.type
        if t in self.INTEGERS:
            return bytes([0x26, self.INTEGERS[t]])
        if t == "bit":
            return bytes([0x68, 1])
        if t in ("real", "float"):
            return bytes([0x6D, 4 if t == "real" else 8])
        if t in ("money", "smallmoney"):
            return bytes([0x6E, 8 if t == "money" else 4])
        if t in ("datetime", "smalldatetime"):
            return bytes([0x6F, 8 if t == "datetime" else 4])
        if t in ("decimal", "numeric"):
            return bytes([0x6A if t == "decimal" else 0x6C, self.decimal_length(), self.precision, self.scale])
        if t == "date":
            return bytes([0x28])
        if t in ("time", "datetime2", "datetimeoffset"):
            return bytes([{"time": 0x29, "datetime2": 0x2A, "datetimeoffset": 0x2B}[t], self.scale])
        if t == "uniqueidentifier":
            return bytes([0x24, 16])
        if t in ("text", "ntext"):
            return bytes([0x23 if t == "text" else 0x63]) + struct.pack("<i", 0x7FFFFFFF if t == "text"
                                                                       else 0x7FFFFFFE) + COLLATION
        code = self.CHARACTERS[t]
        width = 2 if self.unicode() else 1
        maximum = 0xFFFF if self.size == -1 else self.size * width
        info = bytes([code]) + struct.pack("<H", maximum)
        return info if t in ("binary", "varbinary") else info + COLLATION

    def decimal_length(self):
        p = self.precision
        return 5 if p <= 9 else 9 if p <= 19 else 13 if p <= 28 else 17

    def encode(self, value):
        t = self.type
        if t in self.CHARACTERS:
            if self.size == -1:
                return struct.pack("<Q", 0xFFFFFFFFFFFFFFFF) if value is None else plp(self.encode_text(value))
            if value is None:
                return struct.pack("<H", 0xFFFF)
            data = self.encode_text(value)
            return struct.pack("<H", len(data)) + data
        if t in ("text", "ntext"):
            if value is None:
                return bytes([0])
            data = self.encode_text(value)
            return bytes([16]) + bytes(16) + bytes(8) + struct.pack("<i", len(data)) + data
        if value is None:
            return bytes([0])
        data = self.encode_fixed(value)
        return bytes([len(data)]) + data

    def encode_fixed(self, value):
        t = self.type
        if t in self.INTEGERS:
            return little(int(value), self.INTEGERS[t], signed=t != "tinyint")
        if t == "bit":
            return bytes([1 if value else 0])
        if t == "real":
            return struct.pack("<f", float(value))
        if t == "float":
            return struct.pack("<d", float(value))
        if t in ("money", "smallmoney"):
            units = int(decimal.Decimal(str(value)) * 10000)
            if t == "smallmoney":
                return little(units, 4, signed=True)
            return struct.pack("<iI", units >> 32, units & 0xFFFFFFFF)
        if t in ("decimal", "numeric"):
            units = int(decimal.Decimal(str(value)).scaleb(self.scale).to_integral_value())
            return bytes([1 if units >= 0 else 0]) + little(abs(units), self.decimal_length() - 1)
        if t == "datetime":
            moment = parse_datetime(value)
            delta = moment - EPOCH_1900
            ticks = round((delta.seconds + delta.microseconds / 1e6) * 300)
            return struct.pack("<iI", delta.days, ticks)
        if t == "smalldatetime":
            delta = parse_datetime(value) - EPOCH_1900
            return struct.pack("<HH", delta.days, delta.seconds // 60)
        if t == "date":
            return little((datetime.date.fromisoformat(value) - DATE_ZERO).days, 3)
        if t == "time":
            return little(time_units(datetime.time.fromisoformat(value), self.scale), time_length(self.scale))
        if t == "datetime2":
            moment = parse_datetime(value)
            return (little(time_units(moment, self.scale), time_length(self.scale)) +
                    little((moment.date() - DATE_ZERO).days, 3))
        if t == "datetimeoffset":
            moment = parse_datetime(value)
            offset = moment.utcoffset() or datetime.timedelta(0)
            utc = (moment - offset).replace(tzinfo=None)
            return (little(time_units(utc, self.scale), time_length(self.scale)) +
                    little((utc.date() - DATE_ZERO).days, 3) + little(int(offset.total_seconds() // 60), 2, True))
        if t == "uniqueidentifier":
            return uuid.UUID(value).bytes_le
        raise ProtocolError("no value encoding for " + t)


# --- requests --------------------------------------------------------------------------------------------

def skip_all_headers(payload):
    # TDS 7.2 and later (the only versions served) put ALL_HEADERS, led by its whole length, first.
    total = struct.unpack_from("<I", payload)[0]
    if not 4 <= total <= len(payload):
        raise ProtocolError("malformed ALL_HEADERS")
    return payload[total:]


class Reader:
    def __init__(self, data):
        self.data = data
        self.position = 0

    def take(self, count):
        if self.position + count > len(self.data):
            raise ProtocolError("request ends early")
        piece = self.data[self.position:self.position + count]
        self.position += count
        return piece

    def unpack(self, form):
        return struct.unpack(form, self.take(struct.calcsize(form)))[0]

    def at_end(self):
        return self.position >= len(self.data)


def read_plp(reader):
    total = reader.unpack("<Q")
    if total == 0xFFFFFFFFFFFFFFFF:
        return None
    data = b""
    while True:
        size = reader.unpack("<I")
        if size == 0:
            return data
        data += reader.take(size)


def read_parameter(reader):
    reader.take(reader.unpack("<B") * 2)  # name
    reader.take(1)  # status flags
    code = reader.unpack("<B")
    if code in (0xE7, 0xEF, 0xA7, 0xAF):
        maximum = reader.unpack("<H")
        reader.take(5)
        codec = "utf-16-le" if code in (0xE7, 0xEF) else "cp1252"
        if maximum == 0xFFFF:
            data = read_plp(reader)
        else:
            size = reader.unpack("<H")
            data = None if size == 0xFFFF else reader.take(size)
        return None if data is None else data.decode(codec)
    if code in (0x63, 0x23):
        reader.take(4 + 5)
        size = reader.unpack("<i")
        return None if size < 0 else reader.take(size).decode("utf-16-le" if code == 0x63 else "cp1252")
    if code == 0x26:
        reader.take(1)
        size = reader.unpack("<B")
        return None if size == 0 else str(int.from_bytes(reader.take(size), "little", signed=True))
    raise ProtocolError("parameter type 0x%02x not supported" % code)


def parse_rpc(payload):
    reader = Reader(skip_all_headers(payload))
    length = reader.unpack("<H")
    if length == 0xFFFF:
        procedure = reader.unpack("<H")
        if procedure != PROCEDURE_EXECUTESQL:
            raise ProtocolError("procedure id %d not supported" % procedure)
    else:
        name = reader.take(length * 2).decode("utf-16-le")
        if name.lower() != "sp_executesql":
            raise ProtocolError("procedure " + name + " not supported")
    reader.take(2)  # option flags
    values = []
    while not reader.at_end():
        values.append(read_parameter(reader))
    if not values:
        raise ProtocolError("sp_executesql without statement")
    # The statement, the parameter definitions, then the values.
    return values[0], values[2:]


def parse_login(payload):
    def text(index, scrambled=False):
        offset, length = struct.unpack_from("<HH", payload, 36 + index * 4)
        data = bytearray(payload[offset:offset + length * 2])
        if scrambled:
            for i, byte in enumerate(data):
                byte ^= 0xA5
                data[i] = ((byte << 4) & 0xF0) | (byte >> 4)
        return data.decode("utf-16-le")

    version, packet_size = struct.unpack_from("<II", payload, 4)
    if version >> 24 < 0x72:
        raise ProtocolError("TDS 7.2 or later is served, the driver asked for 0x%08x" % version)
    return {"version": version, "packet_size": packet_size, "user": text(1), "password": text(2, True),
            "database": text(8)}


# --- a connection ----------------------------------------------------------------------------------------

class Connection:
    def __init__(self, server, sock):
        self.server = server
        self.sock = sock
        self.packet_size = 4096
        self.messages = queue.Queue()
        self.pending_attention = False

    def read_exactly(self, count):
        data = b""
        while len(data) < count:
            piece = self.sock.recv(count - len(data))
            if not piece:
                raise EOFError
            data += piece
        return data

    def receive_loop(self):
        try:
            payload = b""
            while True:
                kind, status, length = struct.unpack(">BBH", self.read_exactly(4))
                self.read_exactly(4)
                payload += self.read_exactly(length - 8)
                if status & 0x01:
                    self.messages.put((kind, payload))
                    payload = b""
        except (EOFError, OSError):
            self.messages.put((None, b""))

    def send(self, payload, kind=PACKET_REPLY):
        room = self.packet_size - 8
        pieces = [payload[i:i + room] for i in range(0, len(payload), room)] or [b""]
        out = b""
        for number, piece in enumerate(pieces, start=1):
            last = number == len(pieces)
            out += struct.pack(">BBHHBB", kind, 1 if last else 0, len(piece) + 8, 0, number % 256, 0) + piece
        self.sock.sendall(out)

    def next_message(self, timeout=None):
        kind, payload = self.messages.get(timeout=timeout)
        if kind is None:
            raise EOFError
        return kind, payload

    def run(self):
        threading.Thread(target=self.receive_loop, daemon=True).start()
        try:
            kind, payload = self.next_message()
            if kind != PACKET_PRELOGIN:
                raise ProtocolError("expected PRELOGIN, got packet type %d" % kind)
            self.send(self.prelogin_reply())
            kind, payload = self.next_message()
            if kind != PACKET_LOGIN7:
                raise ProtocolError("expected LOGIN7 (is the driver asking for encryption?), got %d" % kind)
            if not self.login(parse_login(payload)):
                return
            while True:
                kind, payload = self.next_message()
                self.answer(kind, payload)
        except EOFError:
            pass
        except ProtocolError as error:
            self.server.log("protocol error: %s" % error)
        finally:
            self.sock.close()

    def prelogin_reply(self):
        # VERSION, ENCRYPTION = not supported, end of options.
        options = [(0x00, bytes([16, 0, 0x10, 0x00, 0, 0])), (0x01, bytes([2]))]
        offset = len(options) * 5 + 1
        header, body = b"", b""
        for token, data in options:
            header += struct.pack(">BHH", token, offset + len(body), len(data))
            body += data
        return header + b"\xff" + body

    def login(self, login):
        self.server.log("login: user=%s password=%s database=%s" %
                        (login["user"], login["password"], login["database"]))
        expected = self.server.script.get("login", {})
        for field, value in expected.items():
            if login[field] != value:
                self.send(message_token(0xAA, 18456, 14, "Login failed for user '%s'." % login["user"]) +
                          done_token(TOKEN_DONE, DONE_ERROR))
                return False
        self.packet_size = max(512, min(login["packet_size"] or 4096, 32767))
        database = login["database"] or self.server.script.get("database", "tessix")
        version = struct.pack(">I", login["version"])
        acknowledgement = (bytes([1]) + version + b_varchar("Microsoft SQL Server") + bytes([16, 0, 0x10, 0x00]))
        self.send(env_change(1, database, "master") +
                  message_token(0xAB, 5701, 0, "Changed database context to '%s'." % database) +
                  token_with_length(0xE3, bytes([7, 5]) + COLLATION + bytes([0])) +
                  token_with_length(0xAD, acknowledgement) +
                  env_change(4, str(self.packet_size), "4096") +
                  done_token(TOKEN_DONE, 0, command=0))
        return True

    def answer(self, kind, payload):
        if kind == PACKET_ATTENTION:
            self.server.log("attention")
            self.send(done_token(TOKEN_DONE, DONE_ATTENTION, command=0))
            return
        if kind == PACKET_SQL_BATCH:
            sql = skip_all_headers(payload).decode("utf-16-le")
            self.server.log("batch: " + sql)
            self.respond(self.server.find(sql, None), rpc=False)
            return
        if kind == PACKET_RPC:
            sql, values = parse_rpc(payload)
            sql = re.sub(r"@P[0-9]+", "?", sql)
            self.server.log("rpc: %s | %s" % (sql, json.dumps(values, ensure_ascii=False)))
            self.respond(self.server.find(sql, values), rpc=True)
            return
        raise ProtocolError("packet type %d not supported" % kind)

    def wait_or_cancel(self, seconds):
        """Waits; True when an ATTENTION came first (it is answered here)."""
        try:
            kind, _ = self.next_message(timeout=seconds)
        except queue.Empty:
            return False
        if kind != PACKET_ATTENTION:
            raise ProtocolError("a request arrived while another ran")
        self.server.log("attention")
        self.send(done_token(TOKEN_DONE, DONE_ATTENTION, command=0))
        return True

    def respond(self, statement, rpc):
        if statement.get("delay") and self.wait_or_cancel(statement["delay"]):
            return
        inner = TOKEN_DONEINPROC if rpc else TOKEN_DONE
        results = statement.get("results", [])
        out = b""
        failed = False
        for index, result in enumerate(results):
            more = DONE_MORE if rpc or index + 1 < len(results) else 0
            if "columns" in result:
                columns = [Column(spec) for spec in result["columns"]]
                out += bytes([0x81]) + struct.pack("<H", len(columns))
                out += b"".join(column.metadata() for column in columns)
                for row in result.get("rows", []):
                    out += bytes([0xD1]) + b"".join(c.encode(v) for c, v in zip(columns, row))
                out += done_token(inner, more | DONE_COUNT, len(result.get("rows", [])))
            elif "done" in result:
                # A null count is a statement under SET NOCOUNT ON: no count is sent.
                counted = DONE_COUNT if result["done"] is not None else 0
                out += done_token(inner, more | counted, result["done"] or 0, command=0xC5)
            elif "error" in result:
                failed = True
                out += message_token(0xAA, result.get("number", 50000), result.get("class", 16), result["error"])
                out += done_token(inner, more | DONE_ERROR, command=0)
            elif "info" in result:
                out += message_token(0xAB, result.get("number", 0), 0, result["info"])
                if index + 1 == len(results):
                    out += done_token(inner, more, command=0)
        if rpc:
            out += bytes([0x79]) + struct.pack("<i", 0)
            out += done_token(TOKEN_DONEPROC, DONE_ERROR if failed else 0, command=0xE0)
        elif not results:
            out += done_token(TOKEN_DONE, 0, command=0)
        self.send(out)


class Server:
    def __init__(self, script, log_file):
        self.script = script
        self.log_file = log_file
        self.lock = threading.Lock()

    def log(self, line):
        with self.lock, open(self.log_file, "a", encoding="utf-8") as log:
            log.write(line.replace("\r", "\\r").replace("\n", "\\n") + "\n")

    def find(self, sql, values):
        text = sql.strip()
        for statement in self.script.get("statements", []):
            if statement["sql"].strip() != text:
                continue
            if "params" in statement and values is not None and statement["params"] != values:
                continue
            return statement
        # Statements a driver sends on its own, and the agent's closing rollback, succeed without a script.
        if re.match(r"(?is)^(set\s|if\s+@@trancount\s*>\s*0\s+rollback)", text):
            return {"results": []}
        return {"results": [{"error": "The test server has no script entry for: " + text, "number": 2812}]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("script", help="the JSON script of statements and their results")
    parser.add_argument("--port-file", required=True, help="written with the listening port")
    parser.add_argument("--log", required=True, help="what the driver sent, one line each")
    arguments = parser.parse_args()
    with open(arguments.script, encoding="utf-8") as file:
        server = Server(json.load(file), arguments.log)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    temporary = arguments.port_file + ".tmp"
    with open(temporary, "w", encoding="ascii") as file:
        file.write(str(listener.getsockname()[1]))
    os.replace(temporary, arguments.port_file)
    while True:
        sock, _ = listener.accept()
        threading.Thread(target=Connection(server, sock).run, daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
