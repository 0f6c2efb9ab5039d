#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/: the
golden pages' forms and hostile requests. Run again after a golden page
changes; inputs the fuzzers found are kept beside these as they are."""
import os
import struct
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = os.path.join(HERE, "..", "..", "tests", "e2e", "golden")


def page_fields(name):
    fields = [("Action", b"Analyze")]
    with open(os.path.join(GOLDEN, name), "rb") as page:
        for line in page.read().split(b"\r\n"):
            if not line.startswith(b"<INPUT NAME="):
                continue
            head, _, value = line[len(b"<INPUT NAME="):].partition(b" TYPE=HIDDEN VALUE=")
            if value.endswith(b"<br>"):
                value = value[:-4]
            value = value[:-1]
            if value.startswith(b'"'):
                value = value[1:-1]
            for ref, c in ((b"&lt;", b"<"), (b"&gt;", b">"), (b"&quot;", b'"'), (b"&#39;", b"'"),
                           (b"&amp;", b"&")):
                value = value.replace(ref, c)
            fields.append((head.decode(), value))
    return fields


def form(fields):
    return "&".join(urllib.parse.quote_from_bytes(n.encode(), safe="") + "=" +
                    urllib.parse.quote_from_bytes(v, safe="") for n, v in fields).encode()


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def post(body, extra=b""):
    return (b"POST /Offline.asp HTTP/1.1\r\nHost: k\r\n"
            b"Content-Type: application/x-www-form-urlencoded\r\n" + extra +
            b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


pages = {name: form(page_fields(name)) for name in ("page_default.html", "page_no_box.html")}
requests = {
    "get": b"GET /?q=a%20b HTTP/1.1\r\nHost: k\r\n\r\n",
    "pipelined": b"GET / HTTP/1.1\r\nHost: k\r\n\r\nGET /results/12 HTTP/1.1\r\nHost: k\r\n\r\n"
                 b"HEAD /stream HTTP/1.1\r\nHost: k\r\n\r\n",
    "stream10": b"GET /stream HTTP/1.0\r\n\r\n",
    "stream11": b"GET /stream HTTP/1.1\r\nHost: k\r\n\r\n",
    "chunked": b"POST /Offline.asp HTTP/1.1\r\nHost: k\r\nTransfer-Encoding: chunked\r\n\r\n"
               b"3\r\na=b\r\n0\r\n\r\n",
    "te_list": b"POST /Offline.asp HTTP/1.1\r\nHost: k\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
               b"0\r\n\r\n",
    "two_lengths": b"POST /Offline.asp HTTP/1.1\r\nHost: k\r\nContent-Length: 1\r\n"
                   b"Content-Length: 1\r\n\r\nx",
    "continue": b"POST /Offline.asp HTTP/1.1\r\nHost: k\r\nExpect: 100-continue\r\n"
                b"Content-Length: 3\r\n\r\na=b",
    "absolute": b"GET http://k/results/1 HTTP/1.1\r\nHost: k\r\n\r\n",
    "no_host": b"GET / HTTP/1.1\r\n\r\n",
    "forwarded": b"GET / HTTP/1.1\r\nHost: k\r\nX-Forwarded-For: 1.2.3.4, 5.6.7.8\r\n"
                 b"X-Forwarded-Proto: https\r\n\r\n",
    "long_line": b"GET /" + b"a" * 300 + b" HTTP/1.1\r\n\r\n",
    "obs_fold": b"GET / HTTP/1.1\r\nHost: k\r\nX: a\r\n b\r\n\r\n",
    "bare_lf": b"GET / HTTP/1.1\nHost: k\n\n",
    "post_small": post(b"Action=Analyze&timestamp=1"),
}
for name, data in requests.items():
    write("session", name, data)
    write("head_scan", name, bytes([64, 255, 7]) + data.split(b"\r\n\r\n")[0] + b"\r\n\r\n")
write("session", "golden_post", post(pages["page_default.html"][:3000]))

for name, body in pages.items():
    write("form_body", name, b"\xff" + body)
    write("submission", name, b"\x00" + body)
write("form_body", "escapes", b"\x05a=%41%4a+b&c=%&d")
# Edits of the golden fields: replace field 3 (BIOS) and field 12 (dhrys), then signed.
write("submission", "edits_signed", b"\x01" + bytes([3, 4]) + b"ABCD" + bytes([12, 5]) + b"1E+09")
write("submission", "edits_unsigned", b"\x03" + bytes([12, 3]) + b"245")
write("submission", "drop_field", b"\x02" + bytes([200, 0]))

for i, text in enumerate([b"0", b"-3", b"245.7", b"245,7", b"1.234568E+07", b"1,234568E+07",
                          b"3.402823E+38", b"1.401298E-45", b"99.99999", b"1E-05", b"-0",
                          b"2147483648", b"1.7976931348623157E+308", b" 5", b"5."]):
    write("number_text", "n%02d" % i, text)
write("text_encoding", "cp1252", bytes(range(256)))
write("text_encoding", "utf8", "Ünïcödé € \u2028 \U0001F600".encode())
write("text_encoding", "broken", b"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xe2\x82")
write("name_key", "short", b"\x01Pentium III")
write("name_key", "long", b"\x00" + "é".encode() * 150)
write("name_key", "edge", b"\x01" + b"x" * 127 + b"\xe9" * 80)


def piece(data):
    return bytes([len(data)]) + data


export = (struct.pack("<d", 1.0) + piece(b"=1+2") + piece(b"-2+3") + piece(b"@SUM(1)") +
          piece(b'=HYPERLINK("x","y"), "a"') + piece(b"\tBIOS") + piece(b"\r\n") +
          struct.pack("<d", 500.0) + b"".join(struct.pack("<d", v) for v in
                                              [245.5, -3.0, float("nan"), float("inf"), 1e300,
                                               5e-324, 0.0, 12345678.0, 1.0, 2.0, 3.0, 4.0,
                                               5.0, 6.0]) +
          piece(b"IDCPU") + piece(b"\x80\x81\x00") + piece(b"location") + piece(b"C:\\") +
          piece(b"") + piece(b"123"))
write("export", "formulas", export)
