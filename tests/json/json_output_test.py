#!/usr/bin/python3
"""vx_cli --json against the lab: every document checked with python3-jsonschema
(Debian's) against schema/vx_cli-v1.schema.json; standard output holds exactly
one document (one per command line with -f) and its exit_status is the
process's own; and the facts of each display compared with the text the same
lab shows: statuses against their texts, sizes against the size columns,
counts, column by column.

Run by ctest with VX_CLI, VX_SIM and VX_SCHEMA naming the two programs and
the schema."""

import calendar
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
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
        """`scenario`: a built-in lab's name, or a lab document (a dict);
        `verbs`: vx_sim verbs, or vx_cli commands written "vx_cli ARGS"."""
        self.folder = tempfile.mkdtemp(prefix="vx_json.")
        self.env = {"PATH": "/usr/bin:/bin", "HOME": self.folder, "VX_DATA_DIR": self.folder,
                    "VX_CLI_LOG": "off", "VX_SIM_STATE": os.path.join(self.folder, "lab.json")}
        if isinstance(scenario, dict):
            scenario = self.file("scenario.json", json.dumps(scenario))
        self.sim("init", scenario)
        # The clock stands still, so that a running task is at the same
        # percent for the text and for the document read after it.
        self.sim("advance", "0")
        for verb in verbs:
            words = verb.split()
            if words[0] == "vx_cli":
                status, out, err = self.run(*words[1:])
                assert status == 0, (verb, out, err)
            else:
                self.sim(*words)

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

    def assertNoMoreRequests(self, lab, *args):
        """`vx_cli --json ARGS` sends no request that `vx_cli ARGS` does not."""
        sent = []
        for json_args in ((), ("--json",)):
            trace = os.path.join(lab.folder, "trace")
            if os.path.exists(trace):
                os.remove(trace)
            lab.run(*json_args, *args, env={"VX_SIM_TRACE": trace})
            with open(trace, encoding="utf-8") as f:
                sent.append(f.read().splitlines())
        text, json_sent = sent
        for line in json_sent:
            self.assertIn(line, text, "vx_cli --json %s sends a request its text does not" % " ".join(args))
            text.remove(line)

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


# The lab states the displays are compared in: every family, the large lab,
# a failed, a pulled and a rebuilding drive, a verifying unit, no BBU (c1 of
# the default lab has none), a BBU that is switched off, and a controller
# that cannot be read.
UNREADABLE = {"controllers": [
    {"family": 8, "serial": "A", "model": "VX-8850-16i", "ports": 4},
    {"family": 8, "serial": "C", "model": "VX-UNKNOWN", "architecture": 99},
    {"family": 7, "serial": "D", "model": "VX-7650-8", "ports": 8}]}
STATES = [
    ("default", []),
    ("families", []),
    ("large", []),
    ("default", ["fail /c0/p1"]),
    ("default", ["pull /c0/p2", "pull /c1/p3"]),
    ("default", ["fail /c0/p1", "vx_cli /c0/u0 start rebuild disk=6"]),
    ("default", ["vx_cli /c0/u0 start verify", "vx_cli /c1/u0 start verify"]),
    ("default", ["vx_cli /c0/bbu disable quiet"]),
    (UNREADABLE, []),
]


# More unit states: a RAID-50 with a degraded group and a failed drive, and a
# mirror that migrates to a RAID-5 (a unit of two halves).
RAID50 = {"clock": 1767225600, "controllers": [
    {"family": 8, "model": "VX-8000",
     "drives": [{"port": p, "model": "VXD 4G", "serial": "VD00%d" % p, "capacity": 8388608, "interface": "sata",
                 **({"status": "device-error"} if p == 4 else {})} for p in range(6)],
     "units": [{"number": 0, "type": "raid50", "drives": [0, 1, 2, 3, 4, 5], "group": 3, "stripe_kb": 128}]}]}
MIGRATING = {"clock": 1767225600, "controllers": [
    {"family": 8, "model": "VX-8000", "serial": "VX8S0001",
     "drives": [{"port": 0}, {"port": 1}, {"port": 2}, {"port": 3}],
     "units": [{"number": 0, "type": "raid1", "drives": [0, 1]}]}]}
UNIT_STATES = STATES + [
    (RAID50, []),
    (MIGRATING, ["vx_cli /c0/u0 migrate type=raid5 disk=2"]),
    ("families", ["fail /c4/p1", "fail /c2/p0"]),
]


def cut(text, width):
    """The text as a column of `width` shows it (one blank kept after a cut)."""
    return text[:width - 1] if len(text) > width else text


def format_size(size_bytes):
    """The size column's text of `size_bytes` ("931.51 GB")."""
    sectors = size_bytes // 512
    mb, gb, tb = 1 << 11, 1 << 21, 1 << 31
    unit = tb if sectors >= tb else mb if sectors < gb else gb
    name = {tb: "TB", gb: "GB", mb: "MB"}[unit]
    whole, thousandths = sectors // unit, (sectors % unit) * 1000 // unit
    if thousandths % 10 >= 5:
        thousandths += 1
    hundredths = thousandths // 10
    if thousandths >= 1000:
        whole, hundredths = whole + 1, 0
    return "%d.%02d %s" % (whole, hundredths, name)


def dash(value, shown=str):
    return "-" if value is None else shown(value)


def percent(value):
    return dash(value, lambda v: "%d%%" % v)


def task_line(runs, key, busy):
    """The check of a task line: busy with its percent, or idle in its state."""
    def check(test, u, rest):
        if not busy:
            test.assertEqual((False, None), (u[runs], u[key]))
            test.assertEqual(u["status_text"], rest.rsplit(" ", 1)[1])
        else:
            test.assertEqual(True, u[runs])
            test.assertEqual(percent(u[key]), rest.rsplit(" ", 1)[1].split("(")[0])
    return check


def on_off(key, na=None):
    return lambda test, u, value: test.assertEqual({"on": True, "off": False}.get(value), u[key], value)


# The unit's attribute lines (after its path) and the facts each must agree with.
UNIT_LINES = [
    ("status = ", lambda t, u, v: t.assertEqual(u["status_text"], v)),
    ("is rebuilding", task_line("rebuilding", "rebuild_percent", True)),
    ("is not rebuilding", task_line("rebuilding", "rebuild_percent", False)),
    ("is verifying", task_line("verifying", "verify_percent", True)),
    ("is not verifying", task_line("verifying", "verify_percent", False)),
    ("is initializing with Percent Completion = ",
     lambda t, u, v: t.assertEqual((True, v), (u["initializing"], percent(u["initialize_percent"])))),
    ("is not initialized.", lambda t, u, v: t.assertEqual((False, False), (u["initializing"], u["initialized"]))),
    ("is initialized.", lambda t, u, v: t.assertEqual((False, True), (u["initializing"], u["initialized"]))),
    ("is not initializing. Its current state is ",
     lambda t, u, v: t.assertEqual((False, v), (u["initializing"], u["status_text"]))),
    ("Write Cache = ", on_off("write_cache")),
    ("Read Cache = ", lambda t, u, v: t.assertEqual(v.lower(), u["read_cache"])),
    ("volume(s) = ", lambda t, u, v: t.assertEqual(int(v), u["volume_count"])),
    ("name = ", lambda t, u, v: t.assertEqual(v, u["name"])),
    ("serial number = ", lambda t, u, v: t.assertEqual(v, u["serial_number"])),
    ("Ignore ECC policy = ", on_off("ignore_ecc")),
    ("Auto Verify Policy = ", on_off("auto_verify")),
    # A value that cannot be read leaves its line empty (the error is on
    # standard error) and is null.
    ("Durasafe Policy = ", lambda t, u, v: t.assertEqual(v or None, u["durasafe"])),
    ("Command Queuing Policy = ", on_off("command_queuing")),
    ("Quick Resync setting = ", lambda t, u, v: t.assertEqual(None if v == "N/A" else v, u["quick_resync"])),
    ("Parity Number = ", lambda t, u, v: t.assertEqual(None if v == "Not Supported" else int(v), u["parity_count"])),
    ("Identify status = ", on_off("identify")),
    ("Write DPO policy setting = ", lambda t, u, v: t.assertEqual(v, u["write_dpo"])),
]
UNIT_LINES_WORDS = ["status", "rebuildstatus", "verifystatus", "initializestatus", "wrcache", "cache", "rdcache",
                    "volumes", "name", "serial", "ignoreecc", "autoverify", "durasafe", "qpolicy", "quickresync",
                    "parity", "identify", "writedpo"]

def yes_no(key):
    return lambda test, p, value: test.assertEqual({"Yes": True, "No": False}.get(value), p[key], value)


def number_or_none(key, suffix=""):
    def check(test, p, value):
        value = value[:-len(suffix)] if suffix and value.endswith(suffix) else value
        test.assertEqual(int(value) if value.isdigit() else None, p[key], value)
    return check


def speeds_text(bits):
    return " and ".join("%.1f Gbps" % (b / 1e9) for b in bits)


# The port's attribute lines (after its path) and the facts each must agree with.
PORT_LINES = [
    ("Status = ", lambda t, p, v: t.assertEqual((v, jsonish(v)), (p["drive_status_text"], p["drive_status"]))),
    ("Model = ", lambda t, p, v: t.assertEqual(None if v == "N/A" else v, p["model"])),
    ("Serial = ", lambda t, p, v: t.assertEqual(None if v == "N/A" else v, p["serial"])),
    ("Firmware Version = ", lambda t, p, v: t.assertEqual(None if v == "N/A" else v, p["firmware_version"])),
    ("Capacity = ", lambda t, p, v: t.assertEqual(v, "%s (%d Blocks)" % (format_size(p["size_bytes"]),
                                                                        p["size_bytes"] // 512))),
    ("Belongs to Unit = ", lambda t, p, v: t.assertEqual(None if v == "N/A" else v, p["unit"] and p["unit"].split("/")[-1])),
    ("Drive Type = ", lambda t, p, v: t.assertEqual(v.lower() or None, p["interface"])),
    ("Interface Type = ", lambda t, p, v: t.assertEqual(v.lower() or None, p["connection"])),
    ("Drive Ports = ", number_or_none("drive_port_count")),
    ("Drive Connections = ", number_or_none("drive_connection_count")),
    ("Reallocated Sectors = ", number_or_none("reallocated_sectors")),
    ("Spindle Speed = ", number_or_none("spindle_speed_rpm", " RPM")),
    ("Temperature = ", number_or_none("temperature_celsius", " deg C")),
    ("Power On Hours = ", number_or_none("power_on_hours")),
    ("WWN = ", lambda t, p, v: t.assertEqual(v, p["wwn"])),
    ("Link Speed Supported = ", lambda t, p, v: t.assertEqual(
        (v, v), (p["link_speeds_supported_text"], dash(p["link_speeds_supported_bits_per_second"], speeds_text))
        if v != "unknown" else (v, None), (p["link_speeds_supported_text"], p["link_speeds_supported_bits_per_second"]))),
    ("Link Speed = ", lambda t, p, v: t.assertEqual(v, p["link_speed_text"]) or t.assertEqual(
        None if v == "unknown" else v, dash(p["link_speed_bits_per_second"], lambda b: speeds_text([b])) if
        p["link_speed_bits_per_second"] is not None else None)),
    ("Queuing Supported = ", yes_no("queuing_supported")),
    ("NCQ Supported = ", yes_no("queuing_supported")),
    ("Queuing Enabled = ", yes_no("queuing_enabled")),
    ("NCQ Enabled = ", yes_no("queuing_enabled")),
    ("Identify Status = ", lambda t, p, v: t.assertEqual({"on": True, "off": False}.get(v), p["identify"], v)),
]
PORT_LINES_WORDS = ["status", "model", "serial", "firmware", "capacity", "unit", "smart", "drvintf", "ports",
                    "connections", "rasect", "spindlespd", "temperature", "pohrs", "wwn", "lspeed", "ncq", "identify"]


def iso_date(text):
    months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
    day, month, year = text.split("-") if text.count("-") == 2 else (None, None, None)
    return "%s-%02d-%s" % (year, months.index(month) + 1, day) if month in months else None


# A battery that is weak, too low in voltage and too hot, with every text set.
WEAK_BBU = {"controllers": [
    {"family": 8, "model": "VX-8000", "drives": [{"port": 0}],
     "bbu": {"state": 7, "voltage_status": 3, "temperature_status": 4, "installed": "01-Dec-2025",
             "last_test": "15-Jan-2026", "serial": "BB0001", "firmware": "BBU 1.07", "bootloader": "BL 2.1",
             "pcb": 3, "capacity": 12, "temperature": 41}}]}


# The BBU's attribute words, the label of each one's line and the facts it
# must agree with.
BBU_LINES = [
    ("status", ("BBU Status", lambda t, b, v: t.assertEqual(
        v, {"WeakBat": "Weak Battery", "Failed": "Failed Battery"}.get(b["status_text"], b["status_text"])))),
    ("module", ("Online State", lambda t, b, v: t.assertEqual({"On": True, "Off": False}.get(v), b["online"]))),
    ("battery", ("Battery Pack", lambda t, b, v: t.assertEqual(v == "Present", b["battery_present"]))),
    ("batinst", ("Battery Installation Date", lambda t, b, v: t.assertEqual(
        (v, iso_date(v)), (b["installation_date_text"], b["installation_date"])))),
    ("lasttest", ("Last Capacity Test", lambda t, b, v: t.assertEqual(
        (v, iso_date(v)), (b["last_capacity_test_text"], b["last_capacity_test_date"])))),
    ("volt", ("Battery Voltage", lambda t, b, v: t.assertEqual(
        (v, None if v == "-" else jsonish(v)), (b["voltage_status_text"], b["voltage_status"] and
                                                 b["voltage_status"].replace("too_", "too"))))),
    ("temp", ("Battery Temperature Status", lambda t, b, v: t.assertEqual(v, b["temperature_status_text"]))),
    ("tempval", ("Battery Temperature Value", lambda t, b, v: t.assertEqual(v, "%d deg C" % b["temperature_celsius"]))),
    ("cap", ("Estimated Backup Capacity", lambda t, b, v: t.assertEqual(v, "%s Hours" % dash(b["backup_capacity_hours"])))),
    ("serial", ("Serial Number", lambda t, b, v: t.assertEqual(v, dash(b["serial_number"])))),
    ("fw", ("Firmware Version", lambda t, b, v: t.assertEqual(v, dash(b["firmware_version"])))),
    ("bootloader", ("Bootloader Version", lambda t, b, v: t.assertEqual(v, dash(b["bootloader_version"])))),
    ("pcb", ("PCB Revision", lambda t, b, v: t.assertEqual(v, dash(b["pcb_revision"])))),
    ("ready", ("BBU Ready", lambda t, b, v: t.assertEqual({"Yes": True, "No": False}.get(v), b["ready"]))),
]


def case_lab(name):
    """The lab document of the end-to-end case tests/e2e/cases/NAME.case."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "cases")
    with open(os.path.join(folder, name + ".case"), encoding="utf-8") as f:
        text = f.read()
    lab = text.split("--- file lab.json\n", 1)[1].split("\n--- ", 1)[0]
    return json.loads(lab)


def identify_cell(value):
    return {"On": True, "Off": False}.get(value)


def celsius_cell(value):
    return None if value == "-" else int(value.split("C")[0])


def status_cell(value):
    return None if value == "-" else jsonish(value)


def check_fan(test, cells, f):
    test.assertEqual((cells[0], status_cell(cells[0])), (f["status_text"], f["status"]))
    if len(cells) > 1:  # SES
        state, step, rpm, identify = cells[1:]
        test.assertEqual({"ON": True, "OFF": False}.get(state), f["state"])
        test.assertEqual(int(step) if step.isdigit() else None, f["speed_step"])
        test.assertEqual(int(rpm) if rpm.isdigit() else None, f["speed_rpm"])
        test.assertEqual(identify_cell(identify), f["identify"])


def check_sensor(test, cells, t):
    if len(cells) == 1:  # SAF-TE: the temperature alone
        test.assertEqual(celsius_cell(cells[0]), t["temperature_celsius"])
        return
    status, temperature, identify = cells
    test.assertEqual((status, status_cell(status)), (t["status_text"], t["status"]))
    test.assertEqual(celsius_cell(temperature), t["temperature_celsius"])
    test.assertEqual(identify_cell(identify), t["identify"])


def check_supply(test, cells, p):
    status, state, voltage, current, identify = cells
    test.assertEqual((status, status_cell(status)), (p["status_text"], p["status"]))
    test.assertEqual({"on": True, "off": False}.get(state), p["state"])
    test.assertEqual((voltage, status_cell(voltage)), (p["voltage_status_text"], p["voltage_status"]))
    test.assertEqual((current, status_cell(current)), (p["current_status_text"], p["current_status"]))
    test.assertEqual(identify_cell(identify), p["identify"])


def check_slot(test, cells, s):
    status, port, identify = cells
    test.assertEqual((status, status_cell(status)), (s["status_text"], s["status"]))
    test.assertEqual(None if port == "-" else port, s["port"])
    test.assertEqual(identify_cell(identify), s["identify"])


def check_alarm(test, cells, a):
    status, state, audibility = cells
    test.assertEqual((status, status_cell(status)), (a["status_text"], a["status"]))
    test.assertEqual({"ON": True, "OFF": False}.get(state), a["state"])
    test.assertEqual({"MUTE": True, "UNMUTE": False}.get(audibility), a["muted"])


# The element lists of an enclosure, the rows' prefix in the text and the
# check of a row's cells (after the name) against the element's facts.
ELEMENT_ROWS = {
    "fans": ("fan", check_fan),
    "temperature_sensors": ("temp", check_sensor),
    "power_supplies": ("pwrs", check_supply),
    "slots": ("slot", check_slot),
    "alarms": ("alm", check_alarm),
}


def jsonish(text):
    """The token of a status text ("NOT-PRESENT" not_present, "DEVICE-ERROR" device_error)."""
    return text.lower().replace("-", "_")


class Facts(JsonTestCase):
    """Each display's facts in JSON against its text, on the same lab."""

    def both(self, lab, *args):
        status, text, _ = lab.run(*args)
        document, _ = self.document(lab, *args)
        self.assertEqual(status, document["exit_status"])
        return text, document

    def each_state(self, check, states=STATES):
        """`check(lab)` in every lab state of `states`."""
        for scenario, verbs in states:
            with self.subTest(lab=scenario if isinstance(scenario, str) else "lab document", verbs=verbs):
                lab = Lab(scenario, *verbs)
                try:
                    check(lab)
                finally:
                    lab.close()

    def test_system_summary_and_enclosure_listing(self):
        self.each_state(lambda lab: self.check_summary(*self.both(lab, "show")))

    def check_summary(self, text, document):
        lines = text.splitlines()
        rows = [l for l in lines if l.startswith("c") and l[1].isdigit()]
        ok = [c for c in document["controllers"] if c["status"] == "ok"]
        failed = [c for c in document["controllers"] if c["status"] == "error"]
        self.assertEqual(len(rows), len(ok))
        self.assertEqual("partial" if failed else "ok", document["status"])
        self.assertEqual(sorted(c["index"] for c in document["controllers"]),
                         [c["index"] for c in document["controllers"]], "by number")
        by_path = {c["path"]: c for c in ok}
        for row in rows:
            c = by_path["/" + row[0:6].strip()]
            self.assertEqual(cut(c["model"], 13), row[6:19].strip())
            self.assertEqual(c.get("port_count", c.get("connection_count")), int(row[19:29]))
            self.assertEqual(c["drive_count"], int(row[29:38]))
            self.assertEqual(c["unit_count"], int(row[38:46]))
            self.assertEqual(c["not_optimal_unit_count"], int(row[46:54]))
            self.assertEqual(c["rebuild_rate"], int(row[54:62]))
            self.assertEqual(dash(c["verify_rate"]), row[62:69].strip())
            self.assertEqual("-" if c["bbu"] is None else c["bbu"]["status_text"], row[69:].strip())
        for c in failed:
            self.assertIsNotNone(c["error"])
            self.assertIn(c["error"], document["errors"])
        listed = [l for l in lines if l.startswith("/c") or (l.startswith("e") and l[1].isdigit())]
        self.assertEqual(len(listed), len(document["enclosures"]))
        for row, e in zip(listed, document["enclosures"]):
            words = row.split()
            self.assertEqual(e["path"].lstrip("/") if not words[0].startswith("/") else e["path"], words[0])
            counts = [e["slot_count"], e["drive_count"], e["fan_count"], e["temp_sensor_count"],
                      e["power_supply_count"]] + ([e["alarm_count"]] if len(words) == 7 else [])
            self.assertEqual(counts, [int(w) for w in words[1:]])

    def test_controller_tables(self):
        def check(lab):
            _, summary = self.both(lab, "show")
            for c in summary["controllers"]:
                if c["status"] != "ok":
                    continue
                for args in ((c["path"], "show"), (c["path"], "show", "unitstatus", "drivestatus", "bbustatus")):
                    text, document = self.both(lab, *args)
                    self.assertEqual([c["path"]], [d["path"] for d in document["controllers"]])
                    self.check_tables(text, document["controllers"][0])
        self.each_state(check)

    def check_tables(self, text, c):
        lines = text.splitlines()
        units = [l.split() for l in lines if l.startswith("u") and l[1].isdigit()]
        self.assertEqual(len(units), len(c["units"]))
        for words, u in zip(units, c["units"]):
            unit, type_text, status, rebuild, other, stripe, size, cache, verify = words
            self.assertEqual(u["path"].split("/")[-1], unit)
            self.assertEqual(u["type_text"], type_text)
            self.assertEqual(u["status_text"], status)
            self.assertEqual(u["status"] == "ok", u["conditions"] == [])
            self.assertIn(u["status"], u["conditions"] or ["ok"])
            self.assertEqual(percent(u["rebuild_percent"]), rebuild.split("(")[0])
            self.assertEqual(percent(u["progress_percent"]), other.split("(")[0])
            self.assertEqual(dash(u["stripe_bytes"], lambda b: "%dK" % (b // 1024)), stripe)
            self.assertAlmostEqual(u["size_bytes"] / 2 ** 30, float(size), delta=float(size) * 1e-5)
            self.assertEqual(u["cache_text"], cache)
            self.assertEqual({"ON": True, "OFF": False, "-": None}[verify], u["auto_verify"])
        newer = any(l.startswith("VPort") for l in lines)
        ports = [l for l in lines if l.startswith("p") and l[1].isdigit()]
        self.assertEqual(len(ports), len(c["ports"]))
        for row, p in zip(ports, c["ports"]):
            self.check_port_row(row, p, newer)
        bbu = [l.split() for l in lines if l.startswith("bbu ")]
        if c.get("bbu") is None or "status" not in c["bbu"]:
            self.assertEqual([], bbu)
            return
        name, online, ready, status, volt, temp, hours, last = bbu[0]
        b = c["bbu"]
        self.assertEqual((True, True), (b["online"], b["present"]))
        self.assertEqual({"Yes": True, "No": False}.get(ready), b["ready"])
        self.assertEqual(b["status_text"], status)
        self.assertEqual(dash(b.get("voltage_status_text")), volt)
        self.assertEqual(dash(b.get("backup_capacity_hours")), hours)
        self.assertEqual(b.get("last_capacity_test_text", "-"), last)

    def check_port_row(self, row, p, newer):
        """A row of a drive table against the port's facts."""
        words = row.split()
        self.assertEqual(p["path"].split("/")[-1], words[0])
        self.assertEqual(p["status_text"], words[1])
        self.assertEqual(p["unit_text"], words[2])
        if p["status"] == "not_present":
            self.assertIsNone(p["size_bytes"])
            return
        self.assertEqual(format_size(p["size_bytes"]), " ".join(words[3:5]))
        if newer:
            self.assertEqual(p["interface"], words[5].lower())
            self.assertEqual(dash(p["phy"]), words[6])
            self.assertEqual(dash(p["slot"]), words[7])
            self.assertEqual(cut(p["model"], 20), " ".join(words[8:]))
        else:
            self.assertEqual(p["size_bytes"] // 512, int(words[5]))
            self.assertEqual(p["serial"], " ".join(words[6:]))

    def test_show_all_lines(self):
        # Each attribute line of the text against the keys it gives.
        lines = {
            "Driver Version": lambda c: c["driver_version"],
            "Model": lambda c: c["model"],
            "Available Memory": lambda c: ("%dGB" % (c["memory_bytes"] >> 30) if c["memory_bytes"] >= 1 << 30
                                           else "%dMB" % (c["memory_bytes"] >> 20)),
            "Firmware Version": lambda c: c["firmware_version"],
            "Bios Version": lambda c: c["bios_version"],
            "Boot Loader Version": lambda c: c["boot_loader_version"],
            "Serial Number": lambda c: c["serial_number"],
            "PCB Version": lambda c: c["pcb_version"],
            "PCHIP Version": lambda c: c["pchip_version"],
            "ACHIP Version": lambda c: c["achip_version"],
            "Controller Phys": lambda c: str(c["phy_count"]),
            "Connections": lambda c: "%d of %d" % (c["connection_count"], c["connection_count_max"]),
            "Drives": lambda c: "%d of %d" % (c["drive_count"], c["drive_count_max"]),
            "Units": lambda c: "%d of %d" % (c["unit_count"], c["unit_count_max"]),
            "Active Drives": lambda c: "%d of %d" % (c["active_drive_count"], c["active_drive_count_max"]),
            "Active Units": lambda c: "%d of %d" % (c["active_unit_count"], c["active_unit_count_max"]),
            "Max Drives Per Unit": lambda c: str(c["max_drives_per_unit"]),
            "Number of Ports": lambda c: str(c["port_count"]),
            "Number of Drives": lambda c: str(c["drive_count"]),
            "Number of Units": lambda c: str(c["unit_count"]),
            "Total Optimal Units": lambda c: str(c["optimal_unit_count"]),
            "Not Optimal Units": lambda c: str(c["not_optimal_unit_count"]),
            "JBOD Export Policy": lambda c: c["jbod_export_text"],
            "Disk Spinup Policy": lambda c: ("Not Supported" if "spinup_enabled" not in c else
                                             "Disabled" if not c["spinup_enabled"] else str(c["spinup_drives"])),
            "Spinup Stagger Time Policy (sec)": lambda c: dash(c["spinup_stagger_seconds"]),
            "Cache on Degrade Policy": lambda c: c["cache_on_degrade_text"],
            "Auto-Carving Policy": lambda c: c["auto_carving_text"],
            "Auto-Carving Size": lambda c: "%d GB" % (c["auto_carving_size_bytes"] >> 30),
            "Auto-Rebuild Policy": lambda c: c["auto_rebuild_text"],
            "Rebuild Mode": lambda c: c["rebuild_mode_text"],
            "Rebuild Rate": lambda c: str(c["rebuild_rate"]),
            "Verify Mode": lambda c: c["verify_mode_text"],
            "Verify Rate": lambda c: str(c["verify_rate"]),
            "Controller Bus Type": lambda c: c["bus_type_text"],
            "Controller Bus Width": lambda c: c["bus_width_text"],
            "Controller Bus Speed": lambda c: c["bus_speed_text"],
        }
        for scenario in ("families", "default"):
            lab = Lab(scenario)
            try:
                _, summary = self.both(lab, "show")
                for c in summary["controllers"]:
                    with self.subTest(lab=scenario, controller=c["path"]):
                        text, document = self.both(lab, c["path"], "show", "all")
                        facts = document["controllers"][0]
                        seen = 0
                        for line in text.splitlines():
                            if not line.startswith(c["path"] + " ") or " = " not in line:
                                continue
                            label, value = line[len(c["path"]) + 1:].split(" = ", 1)
                            if label.strip() in ("Spinup Stagger Time Policy (sec)",) and value == "Not Supported":
                                continue
                            self.assertIn(label.strip(), lines, line)
                            self.assertEqual(lines[label.strip()](facts), value.rstrip(), line)
                            seen += 1
                        self.assertGreater(seen, 10)
                        self.check_tables(text, facts)
            finally:
                lab.close()

    def rows_of_each_kind(self, lab, key, kind):
        """The first row of each `kind` among the rows `key` ("units",
        "ports") of the tables of every readable controller of `lab`."""
        _, summary = self.both(lab, "show")
        seen = set()
        for c in summary["controllers"]:
            if c["status"] != "ok":
                continue
            _, listing = self.both(lab, c["path"], "show")
            for row in listing["controllers"][0][key]:
                if kind(row) not in seen:
                    seen.add(kind(row))
                    yield row

    def test_unit_displays(self):
        # A unit of each type and state in every lab state: its table, show
        # all and each word alone, against the text of the same lab.
        def check(lab):
            for row in self.rows_of_each_kind(lab, "units", lambda u: (u["type"], u["status_text"])):
                for args in ((row["path"], "show"), (row["path"], "show", "all")):
                    text, document = self.both(lab, *args)
                    [u] = document["controllers"][0]["units"]
                    self.assertEqual([], document["messages"], args)
                    self.assertEqual(row["path"], u["path"])
                    self.check_unit_table(text, u)
                    self.check_unit_lines(text, u)
                for word in UNIT_LINES_WORDS:
                    text, document = self.both(lab, row["path"], "show", word)
                    if document["exit_status"] != 0 or "is not a valid" in text:
                        continue
                    self.assertEqual(1, self.check_unit_lines(text, document["controllers"][0]["units"][0]),
                                     word)
        self.each_state(check, UNIT_STATES)

    def unit_rows(self, u):
        """The rows the unit's own table shows, from its facts, in order."""
        rows = [u]
        for s in u.get("subunits", []):
            rows += self.unit_rows(s) if "role" in s else [s] + s["subunits"]
        return rows + u.get("volumes", [])

    def check_unit_table(self, text, u):
        lines = [l.split() for l in text.splitlines() if l[:1] in "usd" and l[1:2].isdigit() or l.startswith(("su", "du"))]
        rows = self.unit_rows(u)
        self.assertEqual(len(lines), len(rows), text)
        for words, r in zip(lines, rows):
            name, type_text, status, rebuild, other, port, stripe, size = words
            self.assertEqual(u["path"].split("/")[-1] if r is u else r["name"], name)
            if "type" not in r:  # a volume
                self.assertEqual(("Volume", "N/A" if r["size_bytes"] is None else size), (type_text, size))
                if r["size_bytes"] is not None:
                    self.assertAlmostEqual(r["size_bytes"] / 2 ** 30, float(size), delta=float(size) * 1e-5)
                continue
            self.assertEqual(r["type_text"], type_text)
            self.assertEqual(r["status_text"] + ("*" if r.get("needs_attention") else ""), status)
            self.assertEqual(r["status"] == "ok", r["conditions"] == [])
            self.assertEqual(percent(r["rebuild_percent"]), rebuild.split("(")[0])
            self.assertEqual(percent(r["progress_percent"]), other.split("(")[0])
            self.assertEqual(dash(r["port"], lambda p: "p%d" % p), port)
            self.assertEqual(dash(r["stripe_bytes"], lambda b: "%dK" % (b // 1024)), stripe)
            if r["size_bytes"] is None:
                self.assertEqual("-", size)
            else:
                self.assertAlmostEqual(r["size_bytes"] / 2 ** 30, float(size), delta=float(size) * 1e-5)

    def check_unit_lines(self, text, u):
        """Each attribute line of the unit against its facts; the number of lines seen."""
        seen = 0
        for line in text.splitlines():
            if not line.startswith(u["path"] + " "):
                continue
            rest = line[len(u["path"]) + 1:].rstrip() + " "
            for pattern, check in UNIT_LINES:
                if rest.startswith(pattern):
                    check(self, u, rest[len(pattern):].rstrip())
                    seen += 1
                    break
            else:
                self.fail("a line no fact is checked for: " + line)
        return seen
    def test_event_lists(self):
        # c0 is of the oldest series, whose queue empties as it is read: the
        # text and the document each read their own copy of its events.
        newer = ["post /c1 9 2", "post /c1 5 3 unit=0", "post /c1 7 4", "post /c1 3 1 unit=0 \x1b[2J"]
        oldest = ["post /c0 5 3", "post /c0 9 1"]
        for args in (["/c1", "show", "alarms"], ["/c1", "show", "events", "reverse"], ["show", "aens"],
                     ["/c0", "show", "alarms"], ["/c0", "show", "alarms", "reverse"]):
            with self.subTest(args=" ".join(args)):
                lab = Lab("families", *newer, *oldest)
                try:
                    status, text, _ = lab.run(*args)
                    for verb in oldest:
                        lab.sim(*verb.split())
                    document, _ = self.document(lab, *args)
                    self.assertEqual(status, document["exit_status"])
                    rows = [line for line in text.splitlines() if re.match(r"c[0-9]+ ", line)]
                    listed = [(c["path"][1:], e) for c in document["controllers"] for e in c["events"]]
                    self.assertEqual(len(rows), len(listed))
                    self.assertGreater(len(rows), 0)
                    for line, (name, event) in zip(rows, listed):
                        self.assertEqual(name, line[:5].strip())
                        date = line[5:33].strip()
                        if event["time"] is None:
                            self.assertEqual("-", date)
                        else:
                            stamp = calendar.timegm(time.strptime(event["time"], "%Y-%m-%dT%H:%M:%SZ"))
                            self.assertEqual(time.strftime("[%a %b %d %Y %H:%M:%S]", time.gmtime(stamp)), date)
                        self.assertEqual(event["severity_text"], line[33:43].strip())
                        self.assertNotEqual("debug", event["severity"], "debug events stay out of the list")
                        self.assertEqual(event["message"], line[43:])
                finally:
                    lab.close()

    def test_port_displays(self):
        # A port of each status in every lab state: its row, show all and
        # each word alone, against the text of the same lab.
        def check(lab):
            for row in self.rows_of_each_kind(lab, "ports", lambda p: p["status_text"]):
                for args in ((row["path"], "show"), (row["path"], "show", "all")):
                    text, document = self.both(lab, *args)
                    [p] = document["controllers"][0]["ports"]
                    self.assertEqual([], document["messages"], args)
                    self.assertEqual(row["path"], p["path"])
                    self.check_port_lines(text, p)
                    if len(args) == 2:
                        lines = [l for l in text.splitlines() if l.startswith("p") and l[1].isdigit()]
                        self.assertEqual(1, len(lines), text)
                        self.check_port_row(lines[0], p, "VPort" in text)
                        self.assertEqual({k: v for k, v in row.items()}, p, "the same row as the controller's")
                for word in PORT_LINES_WORDS:
                    text, document = self.both(lab, row["path"], "show", word)
                    if document["exit_status"] != 0 or "is not a valid" in text:
                        continue
                    self.assertGreater(self.check_port_lines(text, document["controllers"][0]["ports"][0]), 0,
                                       word)
        self.each_state(check)

    def check_port_lines(self, text, p):
        """Each attribute line of the port against its facts; the number of lines seen."""
        seen = 0
        lines = text.splitlines()
        for n, line in enumerate(lines):
            if not line.startswith(p["path"] + " "):
                continue
            rest = line[len(p["path"]) + 1:].rstrip() + " "
            if rest.startswith("Drive SMART Data:"):
                dump = " ".join(lines[n + 1:n + 33]).split()
                self.assertEqual(dump, ["%02X" % b for b in p["smart_data"]])
                seen += 1
                continue
            for pattern, check in PORT_LINES:
                if rest.startswith(pattern):
                    check(self, p, rest[len(pattern):].rstrip())
                    seen += 1
                    break
            else:
                self.fail("a line no fact is checked for: " + line)
        return seen

    def test_phy_tables(self):
        lab = Lab("families")
        try:
            for c in ("/c3", "/c4"):
                text, document = self.both(lab, c, "show", "phy")
                if document["exit_status"] != 0:
                    continue
                phys = document["controllers"][0]["phys"]
                rows = [l.split() for l in text.splitlines() if l.startswith("phy")]
                self.assertEqual(len(rows), len(phys))
                self.assertNotEqual([], rows)
                for words, f in zip(rows, phys):
                    self.check_phy_row(words, f)
                    one, single = self.both(lab, f["path"], "show")
                    self.assertEqual([f], single["controllers"][0]["phys"])
                    self.check_phy_row([l.split() for l in one.splitlines() if l.startswith("phy")][0], f)
        finally:
            lab.close()

    def check_phy_row(self, words, f):
        name, address, type_text, device, supported, enabled, control = words
        self.assertEqual(f["path"].split("/")[-1], name)
        self.assertEqual(dash(f["sas_address"]), address)
        self.assertEqual(f["device_type_text"], type_text)
        self.assertEqual({"SATA": "sata", "SAS": "sas", "ENCL": "enclosure", "ENCL-ERR": "enclosure_error"}.get(
            type_text), f["device_type"])
        self.assertEqual(device, "N/A" if f["device_type"] == "enclosure" else dash(f["device"]))
        gbps = lambda b: "%.1f" % (b / 1e9)
        self.assertEqual(supported, dash(f["link_speeds_supported_bits_per_second"],
                                         lambda s: "-".join(map(gbps, s))) if supported != "Unknown" else "Unknown")
        self.assertEqual(enabled, dash(f["link_speed_bits_per_second"], gbps) if enabled != "Unknown" else "Unknown")
        self.assertEqual(control, {None: control if control in ("-", "Unknown") else "?", "auto": "Auto",
                                   "1_5_gbps": "1.5", "3_0_gbps": "3.0"}[f["link_speed_limit"]])

    def test_bbu_displays(self):
        # The BBU's table, show all and each word against its text, in every
        # state (present, absent, switched off) and a battery that is weak.
        def check(lab):
            _, summary = self.both(lab, "show")
            for c in summary["controllers"]:
                if c["status"] != "ok" or c["bbu"] is None:
                    continue
                path = c["path"] + "/bbu"
                text, document = self.both(lab, path, "show")
                if document["exit_status"] != 0:
                    continue
                table = document["controllers"][0]
                self.check_tables(text, dict(table, units=[], ports=[]))
                self.assertEqual([], document["messages"])
                # The large lab has no BBU: its requests are counted here.
                self.assertNoMoreRequests(lab, path, "show", "all")
                for args in ((path, "show", "all"),) + tuple((path, "show", w) for w, _ in BBU_LINES):
                    text, document = self.both(lab, *args)
                    b = document["controllers"][0]["bbu"]
                    lines = [l for l in text.splitlines() if l.startswith(path + " ")]
                    self.assertNotEqual([], lines, args)
                    for line in lines:
                        label, value = line[len(path) + 1:].split("=", 1)
                        checks = [check for _, (pattern, check) in BBU_LINES if label.strip() == pattern]
                        self.assertNotEqual([], checks, line)
                        checks[0](self, b, value.strip())
                    if len(args) == 3 and args[2] in ("status", "fw", "ready", "volt"):
                        # the same fact as the table's
                        for key in ("status", "firmware_version", "ready", "voltage_status"):
                            if key in b and key in table["bbu"]:
                                self.assertEqual(table["bbu"][key], b[key], key)
        self.each_state(check, STATES + [(WEAK_BBU, [])])

    def test_enclosure_displays(self):
        # Every enclosure of every lab state, and shelves whose elements fail,
        # cross limits or cannot be read: show all and each element's show
        # against the text; --json sends no request the text does not.
        def check(lab):
            _, listing = self.both(lab, "show")
            for listed in listing["enclosures"]:
                if listed["status"] != "ok":
                    continue
                path = listed["path"]
                text, document = self.both(lab, path, "show", "all")
                [e] = document["enclosures"]
                self.assertEqual(path, e["path"])
                # Only notes stay messages ("Identify fan is not supported.").
                self.assertEqual([], [m for m in document["messages"] if "not supported" not in m], path)
                for key in ("controller", "enclosure_status", "enclosure_status_text", "protocol"):
                    self.assertEqual(listed[key], e[key], key)
                self.check_enclosure(text, e)
                self.assertNoMoreRequests(lab, path, "show", "all")
                for key in ELEMENT_ROWS:
                    for element in e[key][:2]:
                        one, single = self.both(lab, path + "/" + element["name"], "show")
                        self.assertEqual({key: [element]}, {k: v for k, v in single["enclosures"][0].items()
                                                            if k in ELEMENT_ROWS}, element["name"])
                        self.check_enclosure(one, single["enclosures"][0])
        self.each_state(check, STATES + [(case_lab("enclosures/" + name), []) for name in
                                         ("ses_odd_states", "fahrenheit_readings", "unreadable_status_page")])

    def check_enclosure(self, text, e):
        lines = text.splitlines()
        status = [l.split() for l in lines if l.startswith(("/c", "e")) and len(l.split()) >= 2 and " = " not in l]
        if status:
            self.assertEqual(e["enclosure_status_text"], status[0][1])
        for line in lines:
            for label, key in ((" Vendor = ", "vendor"), (" Product ID = ", "product_id"),
                               (" Product Revision = ", "product_revision")):
                if label in line:
                    self.assertEqual(line.split(" = ", 1)[1].strip(), e[key])
        for key, (prefix, check) in ELEMENT_ROWS.items():
            rows = [l.split() for l in lines if l.startswith(prefix) and l[len(prefix):len(prefix) + 1].isdigit()]
            self.assertEqual(len(rows), len(e.get(key, [])), key)
            for words, element in zip(rows, e.get(key, [])):
                self.assertEqual(words[0], element["name"])
                check(self, words[1:], element)

    def test_style_does_not_change_the_document(self):
        lab = Lab("families")
        try:
            for args in (["show"], ["/c0", "show"], ["/c1", "show", "all"]):
                new, _ = self.document(lab, *args)
                old, _ = self.document(lab, *args, env={"VX_CLI_STYLE": "old"})
                for d in (new, old):
                    d.pop("time")
                self.assertEqual(new, old, args)
        finally:
            lab.close()


if __name__ == "__main__":
    unittest.main()
