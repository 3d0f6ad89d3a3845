#!/usr/bin/python3
"""vx_cli --metrics against the lab: the textfile parsed by Debian's
python3-prometheus-client and its values compared with the lab file the
run read; HELP and TYPE once per metric, no time stamps, one series per
state; label values escaped so that the parser gives back the texts the
JSON output shows; the file written whole, 0644 whatever the umask, renamed
over the old one; and the snapshot the same run leaves, judged by
--check --snapshot as a fresh check would, refused when stale or damaged.

Run by ctest with VX_CLI and VX_SIM naming the two programs."""

import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from prometheus_client.parser import text_string_to_metric_families

VX_CLI = os.path.abspath(os.environ.get("VX_CLI", "vx_cli"))
VX_SIM = os.path.abspath(os.environ.get("VX_SIM", "vx_sim"))

# A lab with something in every state the metrics tell of: a rebuild held at
# 40%, a RAID-1 degraded by a failed member, a SMART warning, a drive the
# firmware reports removed, a charging BBU, an enclosure that warns, texts
# that need escaping, and a controller that fails while it is read.
LAB = {
    "faults": [{"request": "c2 0x108 op 0x52 get 0x8403/3", "error": 32775}],
    "controllers": [
        {"family": 8, "model": 'VX "8850"\\16i\u0007', "serial": "S0", "firmware": "FE8X 4.10", "ports": 8,
         "drives": [{"port": 0}, {"port": 1}, {"port": 2}, {"port": 3}, {"port": 4, "status": "device-error"},
                    {"port": 5, "status": "smart-failure"}],
         "units": [{"number": 0, "type": "raid5", "drives": [0, 1, 2], "status": "rebuilding", "percent": 40,
                    "replacement": 1},
                   {"number": 1, "type": "raid1", "drives": [3, 4]}],
         "bbu": {"state": 4},
         "enclosures": [{"index": 0, "status": "warning", "slots": [{"port": 0}]}]},
        {"family": 6, "model": "VX-6650-8", "serial": "S1", "firmware": "FE6X 3.08", "ports": 6,
         "drives": [{"port": 0}, {"port": 1}, {"port": 2}, {"port": 3}, {"port": 4, "status": "drive-removed"}],
         "units": [{"number": 0, "type": "raid10", "drives": [0, 1, 2, 3]}]},
        {"family": 8, "model": "VX-8850-16i", "serial": "S2", "ports": 4},
    ],
}


class Lab:
    def __init__(self, lab):
        self.folder = tempfile.mkdtemp(prefix="vx_metrics.")
        os.chmod(self.folder, 0o755)
        self.env = {"PATH": "/usr/bin:/bin", "HOME": self.folder, "VX_DATA_DIR": self.folder,
                    "VX_SIM_STATE": os.path.join(self.folder, "lab.json")}
        with open(os.path.join(self.folder, "scenario.json"), "w", encoding="utf-8") as f:
            json.dump(lab, f)
        subprocess.run([VX_SIM, "init", os.path.join(self.folder, "scenario.json")], env=self.env, check=True,
                       capture_output=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def run(self, *args, umask=None, user=None):
        argv = [VX_CLI, *args]
        if user:
            argv = ["/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", *argv]
        preexec = (lambda: os.umask(umask)) if umask is not None else None
        r = subprocess.run(argv, env=self.env, capture_output=True, cwd=self.folder, preexec_fn=preexec)
        return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8")

    def json(self, *command):
        status, out, err = self.run("--json", *command)
        return json.loads(out)

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def samples(text):
    """{(name, frozenset(labels)): value} and the families, by the parser."""
    found = {}
    families = list(text_string_to_metric_families(text))
    for family in families:
        for s in family.samples:
            assert s.timestamp is None, s
            key = (s.name, frozenset(s.labels.items()))
            assert key not in found, key
            found[key] = s.value
    return found, families


def value(found, metric, /, **labels):
    return found[(metric, frozenset(labels.items()))]


class Metrics(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lab = Lab(LAB)
        cls.before = int(time.time())
        cls.status, cls.out, cls.err = cls.lab.run("--metrics", "vx.prom", "--snapshot", "vx.json", umask=0o077)
        cls.after = int(time.time())
        with open(cls.lab.path("vx.prom"), encoding="utf-8") as f:
            cls.text = f.read()
        cls.found, cls.families = samples(cls.text)

    @classmethod
    def tearDownClass(cls):
        cls.lab.close()

    def test_run_is_quiet_and_succeeds(self):
        self.assertEqual((self.status, self.out, self.err), (0, "", ""))

    def test_help_and_type_once_per_metric(self):
        lines = self.text.splitlines()
        names = [f.name for f in self.families]
        self.assertEqual(len(names), len(set(names)))
        for name in names:
            self.assertEqual(sum(l.startswith("# HELP " + name + " ") for l in lines), 1, name)
            self.assertEqual(lines.count("# TYPE " + name + " gauge"), 1, name)
        for name in ["vx_controller_info", "vx_unit_info", "vx_unit_state", "vx_unit_size_bytes",
                     "vx_unit_task_progress_ratio", "vx_drive_state", "vx_drive_temperature_celsius",
                     "vx_bbu_state", "vx_enclosure_temperature_celsius", "vx_enclosure_element_state",
                     "vx_collector_success", "vx_last_success_timestamp_seconds"]:
            self.assertIn(name, names)

    def test_controllers_as_the_lab_holds_them(self):
        # The model's text is shown escaped ("\\" and "\x07"), as the JSON
        # output shows it; the exposition's escapes give it back whole.
        shown = self.lab.json("/c0", "show", "all")["controllers"][0]["model"]
        self.assertEqual(shown, 'VX "8850"\\\\16i\\x07')
        self.assertEqual(value(self.found, "vx_controller_info", controller="c0", model=shown, serial="S0",
                               firmware="FE8X 4.10"), 1)
        self.assertEqual(value(self.found, "vx_controller_info", controller="c1", model="VX-6650-8", serial="S1",
                               firmware="FE6X 3.08"), 1)
        self.assertEqual(value(self.found, "vx_collector_success", controller="c0"), 1)
        self.assertEqual(value(self.found, "vx_collector_success", controller="c1"), 1)
        # The controller that fails is a 0, not a missing series.
        self.assertEqual(value(self.found, "vx_collector_success", controller="c2"), 0)
        self.assertNotIn("c2", {dict(k[1]).get("controller") for k in self.found if k[0] != "vx_collector_success"})

    def test_units_as_the_lab_holds_them(self):
        expected = {("c0", "u0"): ("raid5", "rebuilding"), ("c0", "u1"): ("raid1", "degraded"),
                    ("c1", "u0"): ("raid10", "ok")}
        units = {(dict(k[1])["controller"], dict(k[1])["unit"]) for k in self.found if k[0] == "vx_unit_info"}
        self.assertEqual(units, set(expected))
        for (c, u), (kind, state) in expected.items():
            self.assertEqual(value(self.found, "vx_unit_info", controller=c, unit=u, name="", type=kind), 1)
            states = {dict(k[1])["state"]: v for k, v in self.found.items()
                      if k[0] == "vx_unit_state" and dict(k[1])["controller"] == c and dict(k[1])["unit"] == u}
            self.assertEqual(states[state], 1, (c, u))
            self.assertEqual(sum(states.values()), 1, (c, u))
            self.assertIn("inoperable", states)
        self.assertEqual(value(self.found, "vx_unit_task_progress_ratio", controller="c0", unit="u0", task="rebuild"),
                         0.40)
        for c in ("c0", "c1"):
            for unit in self.lab.json("/" + c, "show")["controllers"][0]["units"]:
                self.assertEqual(value(self.found, "vx_unit_size_bytes", controller=c, unit="u%d" % unit["index"]),
                                 unit["size_bytes"])

    def test_drives_and_bbu_as_the_lab_holds_them(self):
        expected = {("c0", "p0"): "ok", ("c0", "p1"): "ok", ("c0", "p2"): "ok", ("c0", "p3"): "ok",
                    ("c0", "p4"): "failed", ("c0", "p5"): "smart_failure", ("c1", "p0"): "ok", ("c1", "p1"): "ok",
                    ("c1", "p2"): "ok", ("c1", "p3"): "ok", ("c1", "p4"): "removed"}
        for (c, port), state in expected.items():
            states = {dict(k[1])["state"]: v for k, v in self.found.items()
                      if k[0] == "vx_drive_state" and dict(k[1])["controller"] == c and dict(k[1])["port"] == port}
            self.assertEqual(states[state], 1, port)
            self.assertEqual(sum(states.values()), 1, port)
        # Every drive has its series; the older table's empty port (c1/p5)
        # holds no drive and has none.
        ports = {(dict(k[1])["controller"], dict(k[1])["port"]) for k in self.found if k[0] == "vx_drive_state"}
        self.assertEqual(ports, set(expected))
        self.assertEqual(value(self.found, "vx_bbu_state", controller="c0", state="charging"), 1)
        self.assertEqual(value(self.found, "vx_bbu_state", controller="c1", state="not_present"), 1)
        self.assertEqual(value(self.found, "vx_enclosure_element_state", controller="c0", enclosure="e0",
                               element="enclosure", state="warning"), 1)

    def test_timestamp_is_the_pass(self):
        stamp = value(self.found, "vx_last_success_timestamp_seconds")
        self.assertTrue(self.before <= stamp <= self.after, stamp)

    def test_file_mode_and_nothing_left_beside(self):
        self.assertEqual(os.stat(self.lab.path("vx.prom")).st_mode & 0o7777, 0o644)
        self.assertEqual(os.stat(self.lab.path("vx.json")).st_mode & 0o7777, 0o644)
        self.assertEqual([n for n in os.listdir(self.lab.folder) if ".tmp." in n], [])

    def test_snapshot_judged_as_a_fresh_check(self):
        fresh = self.lab.run("--check")
        self.assertEqual(fresh[0], 2)
        self.assertEqual(self.lab.run("--check", "--snapshot", "vx.json", "--max-age", "3600"), fresh)
        # An unprivileged agent reads it as well.
        self.assertEqual(self.lab.run("--check", "--snapshot", "vx.json", "--max-age", "3600", user="nobody"), fresh)
        self.assertEqual(self.lab.run("--check", user="nobody")[0], 3)


class Replacement(unittest.TestCase):
    def test_old_file_replaced_whole_never_written_through(self):
        lab = Lab(LAB)
        try:
            target = lab.path("vx.prom")
            with open(target, "w", encoding="utf-8") as f:
                f.write("old\n")
            reader = open(target, encoding="utf-8")  # a scrape that began before the run
            old_inode = os.stat(target).st_ino
            self.assertEqual(lab.run("--metrics", target)[0], 0)
            self.assertEqual(reader.read(), "old\n")
            reader.close()
            self.assertNotEqual(os.stat(target).st_ino, old_inode)
            # A link at the name is replaced, not followed.
            precious = lab.path("precious")
            with open(precious, "w", encoding="utf-8") as f:
                f.write("keep\n")
            os.remove(target)
            os.symlink(precious, target)
            self.assertEqual(lab.run("--metrics", target)[0], 0)
            self.assertFalse(os.path.islink(target))
            with open(precious, encoding="utf-8") as f:
                self.assertEqual(f.read(), "keep\n")
            # A folder that cannot take the file: an error, nothing written.
            status, out, err = lab.run("--metrics", lab.path("missing/vx.prom"))
            self.assertEqual((status, out), (1, ""))
            self.assertTrue(err.startswith("vx_cli: cannot write " + lab.path("missing/vx.prom") + ": "), err)
        finally:
            lab.close()


class Snapshots(unittest.TestCase):
    def setUp(self):
        self.lab = Lab(LAB)
        self.assertEqual(self.lab.run("--metrics", "vx.prom", "--snapshot", "vx.json")[0], 0)
        with open(self.lab.path("vx.json"), encoding="utf-8") as f:
            self.snapshot = json.load(f)

    def tearDown(self):
        self.lab.close()

    def write(self, text):
        with open(self.lab.path("vx.json"), "w", encoding="utf-8") as f:
            f.write(text)

    def check(self):
        return self.lab.run("--check", "--snapshot", "vx.json", "--max-age", "600")

    def test_stale_snapshot_is_unknown(self):
        self.snapshot["time_seconds"] -= 3600
        self.write(json.dumps(self.snapshot))
        status, out, err = self.check()
        self.assertEqual(status, 3)
        self.assertRegex(out, r"^VX UNKNOWN - snapshot vx\.json is 36\d\d seconds old, more than 600\n$")

    def test_damaged_snapshots_are_unknown(self):
        cases = [
            ("", "snapshot vx.json is damaged: "),
            ('{"snapshot_version": 1, "time_seconds": 1', "snapshot vx.json is damaged: "),
            ('{"snapshot_version": 2, "time_seconds": 1, "controllers": []}',
             "snapshot vx.json is damaged: not a snapshot of version 1"),
            ('{"snapshot_version": 1, "controllers": []}', "snapshot vx.json is damaged: no time_seconds"),
            ('[1, 2]', "snapshot vx.json is damaged: not a JSON object"),
        ]
        for text, start in cases:
            self.write(text)
            status, out, err = self.check()
            self.assertEqual(status, 3, text)
            self.assertTrue(out.startswith("VX UNKNOWN - " + start), (text, out))
            self.assertEqual(out.count("\n"), 1, out)
        os.remove(self.lab.path("vx.json"))
        self.assertEqual(self.check(), (3, "VX UNKNOWN - snapshot vx.json cannot be read\n", ""))


if __name__ == "__main__":
    unittest.main()
