"""The page's server sends each file's gzip copy to a browser that takes gzip, the file itself
to one that does not, and nothing outside the folder."""

import gzip
import os
import socket
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER = os.path.join(ROOT, "tools", "serve-web.py")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ServeWebTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        page = os.path.join(self.folder.name, "page")
        os.mkdir(page)
        self.wasm = bytes(range(256)) * 64
        for name, data in (("index.html", b"<!doctype html>"), ("vardeks.wasm", self.wasm)):
            with open(os.path.join(page, name), "wb") as f:
                f.write(data)
            with gzip.open(os.path.join(page, name + ".gz"), "wb") as f:
                f.write(data)
        with open(os.path.join(self.folder.name, "secret"), "wb") as f:
            f.write(b"not for the web")
        self.port = free_port()
        self.server = subprocess.Popen(
            [sys.executable, "-B", SERVER, page, "--port", str(self.port)],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(self.server.stdout.close)
        self.addCleanup(self.server.wait)
        self.addCleanup(self.server.terminate)
        self.assertIn(b"serving", self.server.stdout.readline())

    def get(self, path, encoding=None):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}")
        if encoding:
            request.add_header("Accept-Encoding", encoding)
        with urllib.request.urlopen(request, timeout=10) as response:
            return response.headers, response.read()

    def test_gzip_copy_for_a_browser_that_takes_it(self):
        headers, body = self.get("/vardeks.wasm", "gzip, deflate, br")
        self.assertEqual(headers["Content-Encoding"], "gzip")
        self.assertEqual(headers["Content-Type"], "application/wasm")
        self.assertLess(len(body), len(self.wasm))
        self.assertEqual(gzip.decompress(body), self.wasm)

    def test_the_file_itself_otherwise(self):
        headers, body = self.get("/vardeks.wasm")
        self.assertIsNone(headers["Content-Encoding"])
        self.assertEqual(body, self.wasm)

    def test_nothing_outside_the_folder(self):
        for path in ("/../secret", "/%2e%2e/secret", "/..%2fsecret"):
            with self.subTest(path=path):
                with self.assertRaises(urllib.error.HTTPError) as refused:
                    self.get(path, "gzip")
                self.assertEqual(refused.exception.code, 404)


if __name__ == "__main__":
    unittest.main()
