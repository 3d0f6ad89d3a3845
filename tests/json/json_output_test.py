#!/usr/bin/python3
"""vx_cli --json against the lab: every document checked with python3-jsonschema
(Debian's) against schema/vx_cli-v1.schema.json; standard output holds exactly
one document (one per command line with -f) and its exit_status is the
process's own.

Run by ctest with VX_CLI, VX_SIM and VX_SCHEMA naming the two programs and
the schema."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

import jsonschema

VX_CLI = os.path.abspath(os.environ.get("VX_CLI", "vx_cli"))
VX_SIM = os.path.abspath(os.environ.get("VX_SIM", "vx_sim"))
with open(os.environ.get("VX_SCHEMA", "schema/vx_cli-v1.schema.json"), encoding="utf-8") as f:
    SCHEMA = json.load(f)
VALIDATOR = jsonschema.Draft7Validator(SCHEMA)


class Lab:
    """A lab file of its own, prepared by vx_sim verbs."""

    def __init__(self, scenario, *verbs):
        self.folder = tempfile.mkdtemp(prefix="vx_json.")
        self.env = {"PATH": "/usr/bin:/bin", "HOME": self.folder, "VX_DATA_DIR": self.folder,
                    "VX_CLI_LOG": "off", "VX_SIM_STATE": os.path.join(self.folder, "lab.json")}
        self.sim("init", scenario)
        for verb in verbs:
            self.sim(*verb.split())

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def sim(self, *args):
        subprocess.run([VX_SIM, *args], env=self.env, check=True, capture_output=True)

    def run(self, *args, env=None, stdin=""):
        """vx_cli ARGS: (status, stdout, stderr)."""
        run_env = dict(self.env, **(env or {}))
        r = subprocess.run([VX_CLI, *args], env=run_env, input=stdin.encode(), capture_output=True,
                           cwd=self.folder)
        return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8")

    def file(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path


class JsonTestCase(unittest.TestCase):
    def assertValid(self, document, what):
        errors = sorted(VALIDATOR.iter_errors(document), key=lambda e: list(e.path))
        self.assertEqual([], ["%s: %s" % ("/".join(map(str, e.path)), e.message) for e in errors],
                         "%s does not follow the schema" % what)

    def document(self, lab, *args, env=None):
        """The one document of `vx_cli --json ARGS`, checked; with its status and stderr."""
        status, out, err = lab.run("--json", *args, env=env)
        what = "vx_cli --json " + " ".join(args)
        lines = out.splitlines()
        self.assertEqual(1, len(lines), "%s: one document on one line\n%s" % (what, out))
        self.assertTrue(out.endswith("\n"), what)
        document = json.loads(lines[0])
        self.assertValid(document, what)
        self.assertEqual(status, document["exit_status"], what)
        self.assertEqual("error" if status else document["status"], document["status"], what)
        if status:
            self.assertNotEqual([], document["errors"], what)
            self.assertNotEqual("", err, "%s: the error line stays on standard error" % what)
        return document, err


# Commands and the lab they run on: each must give a valid document. The
# displays that have no keys of their own yet give their lines as messages.
ACTIONS = [
    ("default", [], ["/c0/u1", "set", "autoverify=off"]),
    ("default", [], ["/c0/u1", "set", "cache=off", "quiet"]),
    ("default", [], ["/c0/u1", "del"]),                       # asks: refused
    ("default", [], ["/c0/u1", "del", "quiet"]),
    ("default", [], ["/c0/bbu", "test"]),                     # asks: refused
    ("default", [], ["/c0", "add", "type=single", "disk=6"]),
    ("default", [], ["/c0", "rescan"]),
    ("default", [], ["/c0/u0", "start", "verify"]),
    ("default", [], ["/c9", "show"]),
    ("default", [], ["/c0", "frobnicate"]),
    ("default", [], ["help"]),
    ("default", [], ["show", "ver"]),
    ("default", [], ["/c0/p6", "remove"]),
    ("empty", [], ["show"]),
    ("default", ["fail /c0/p1"], ["/c0/u0", "start", "rebuild", "disk=6"]),
]


class Documents(JsonTestCase):
    def test_every_action_gives_one_valid_document(self):
        for scenario, verbs, args in ACTIONS:
            with self.subTest(args=" ".join(args)):
                lab = Lab(scenario, *verbs)
                try:
                    self.document(lab, *args)
                finally:
                    lab.close()

    def test_confirmation_is_refused_and_changes_nothing(self):
        lab = Lab("default")
        try:
            document, err = self.document(lab, "/c0/u1", "del")
            self.assertEqual(["confirmation_required"], [e["id"] for e in document["errors"]])
            self.assertEqual([], document["operations"])
            self.assertIn('add the word "quiet"', err)
            status, out, _ = lab.run("/c0/u1", "show")
            self.assertEqual(0, status, "the unit is still there")
        finally:
            lab.close()

    def test_command_file_gives_one_document_per_command_line(self):
        lab = Lab("default")
        try:
            path = lab.file("cmds.txt", "/c0/u1 set autoverify=off\n\n# a note\n/c0/u9 set autoverify=on\n"
                                        "/c0/u1 set autoverify=on\n")
            status, out, err = lab.run("--json=pretty", "-f", path)
            self.assertEqual(1, status)
            documents = [json.loads(line) for line in out.splitlines()]
            self.assertEqual(2, len(documents), "compact, one a line; the run ends at the failing line")
            for document in documents:
                self.assertValid(document, "a line's document")
            self.assertEqual([0, 1], [d["exit_status"] for d in documents])
            self.assertEqual(["ok", "error"], [d["status"] for d in documents])
        finally:
            lab.close()

    def test_failures_outside_a_command_give_a_document(self):
        lab = Lab("default")
        try:
            for args, error_id in ((["--json"], "json_needs_command"), (["-j", "-f", "missing.txt"], None)):
                status, out, err = lab.run(*args)
                self.assertEqual(1, status)
                documents = [json.loads(line) for line in out.splitlines()]
                self.assertEqual(1, len(documents), args)
                self.assertValid(documents[0], " ".join(args))
                self.assertEqual(error_id, documents[0]["errors"][0]["id"])
        finally:
            lab.close()


if __name__ == "__main__":
    unittest.main()
