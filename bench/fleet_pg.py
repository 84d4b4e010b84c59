#!/usr/bin/env python3
"""Collectors sharing one PostgreSQL database: 2000 simulated meters answering 100 ms late, an
hourly round (one new hourly record per meter) polled by one, two and three `kamt collect --once`
processes at once, 8 meters at a time each, so that the meters' delay dominates. The meters are
played by four simulators of 500 each: one process waiting on 2000 sockets would itself become
what is measured. Then the
database's rows and bytes per meter-year of hourly polls. The server is one of the bench's own
(initdb in a temporary directory, loopback only), with PostgreSQL's default durability.
Usage: fleet_pg.py KAMT KAMT_SIM RESULT_JSON        prints the table of the README"""
import glob
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

KAMT, SIM = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
METERS, SIMS, DELAY_MS, CONCURRENCY = 2000, 4, 100, 8
PASSWORD = "bench-Pg-pass"
HOURS_PER_YEAR = 8760


def as_server_user(command):
    """initdb refuses root: the cluster then belongs to nobody."""
    return ["runuser", "-u", "nobody", "--"] + command if os.geteuid() == 0 else command


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, work):
        self.bin = sorted(glob.glob("/usr/lib/postgresql/*/bin"))[-1]
        self.dir, self.port = os.path.join(work, "pg"), free_port()
        os.mkdir(self.dir)
        with open(os.path.join(self.dir, "password"), "w") as f:
            f.write(PASSWORD + "\n")
        if os.geteuid() == 0:
            for path in (work, self.dir, os.path.join(self.dir, "password")):
                os.chown(path, 65534, 65534)
        subprocess.run(as_server_user([f"{self.bin}/initdb", "-D", f"{self.dir}/data", "-U", "kamt",
                                       f"--pwfile={self.dir}/password", "-A", "scram-sha-256", "--no-locale"]),
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(as_server_user([f"{self.bin}/pg_ctl", "-D", f"{self.dir}/data", "-l", f"{self.dir}/log", "-w",
                                       "-o", f"-c listen_addresses=127.0.0.1 -p {self.port} -k {self.dir} "
                                             "-c max_connections=200", "start"]),
                       check=True, stdout=subprocess.DEVNULL)

    def stop(self):
        subprocess.run(as_server_user([f"{self.bin}/pg_ctl", "-D", f"{self.dir}/data", "-m", "fast", "stop"]),
                       stdout=subprocess.DEVNULL)

    def address(self, db):
        return f"postgresql://kamt:{PASSWORD}@127.0.0.1:{self.port}/{db}"

    def sql(self, db, query):
        out = subprocess.run([f"{self.bin}/psql", "-At", "-d", self.address(db), "-c", query], check=True,
                             capture_output=True, text=True).stdout
        return [line.split("|") for line in out.strip().splitlines()]


def advance(sims, seconds):
    for sim in sims:
        sim.stdin.write(f"advance {seconds}\n")
        sim.stdin.flush()
    for sim in sims:
        while sim.stdout.readline().strip() != "ok":
            pass


def start_sim(index):
    """A simulator of METERS / SIMS meters, each on a TCP port of its own, with serial numbers of its own."""
    sim = subprocess.Popen([SIM, "--fleet", str(METERS // SIMS), "--tcp", "0", "--no-serial", "--answer-delay",
                            str(DELAY_MS), "--serial-number", str(1000 + index * (METERS // SIMS)), "--start",
                            "2026-03-10 10:30:00"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    ports = []
    for line in sim.stdout:
        if line.startswith("meter "):
            ports.append(line.split("tcp 127.0.0.1:")[1].split()[0])
        if line.strip() == "ready":
            break
    return sim, ports


def round_of(collectors, fleet, address, name, work):
    """Wall seconds of one round polled by `collectors` processes at once, and what they said."""
    start = time.monotonic()
    procs = [subprocess.Popen([KAMT, "collect", fleet, "--once", "--db", address, "--round", name, "--concurrency",
                               str(CONCURRENCY)], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True) for _ in range(collectors)]
    outs = [p.communicate()[0].strip() for p in procs]
    wall = time.monotonic() - start
    if any(p.returncode != 0 for p in procs):
        raise SystemExit(f"a collector failed: {outs}")
    return wall, outs


def main():
    work = tempfile.mkdtemp(prefix="kamt-pg-bench-")
    os.chmod(work, 0o755)
    server = Server(work)
    sims, ports = [], []
    for index in range(SIMS):
        sim, more = start_sim(index)
        sims.append(sim)
        ports += more
    fleet = os.path.join(work, "fleet.txt")
    with open(fleet, "w") as f:
        f.writelines(f"m{i} tcp=127.0.0.1:{port} archives=hourly depth=1\n" for i, port in enumerate(ports))
    try:
        subprocess.run(as_server_user([f"{server.bin}/createdb", "-h", "127.0.0.1", "-p", str(server.port), "-U",
                                       "kamt", "fleet"]), check=True, env={**os.environ, "PGPASSWORD": PASSWORD})
        address = server.address("fleet")
        print("preparing: the newest hourly record of each meter...", file=sys.stderr)
        round_of(3, fleet, address, "round 0", work)
        result = {"meters": METERS, "delay_ms": DELAY_MS, "concurrency": CONCURRENCY, "rounds": {}}
        for collectors in (1, 2, 3):
            advance(sims, 3600)  # each meter logs one hourly record
            print(f"an hourly round by {collectors} collector(s)...", file=sys.stderr)
            name = f"round {collectors}"  # names that sort as the rounds come
            wall, outs = round_of(collectors, fleet, address, name, work)
            (polled, requests), = server.sql("fleet", f"SELECT COUNT(*), SUM(requests) FROM polls WHERE round = '{name}'")
            result["rounds"][collectors] = {"wall_s": wall, "polled": int(polled), "requests": int(requests),
                                            "said": outs}
        sizes = {}
        for table in ("archive_records", "snapshots", "polls"):
            (rows, size), = server.sql("fleet", f"SELECT COUNT(*), pg_total_relation_size('{table}') FROM {table}")
            sizes[table] = {"rows": int(rows), "bytes": int(size)}
        result["tables"] = sizes
    finally:
        for sim in sims:
            sim.terminate()
            sim.wait()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    with open(sys.argv[3], "w") as f:
        json.dump(result, f)
    report(result)


def report(r):
    rounds = {int(k): v for k, v in r["rounds"].items()}
    one = rounds[1]
    floor = one["requests"] * r["delay_ms"] / 1000 / r["concurrency"]
    print(f"\n{r['meters']} meters answering {r['delay_ms']} ms late, one new hourly record each, {r['concurrency']} "
          f"at once per collector: {one['requests']} requests a round, one collector's floor {floor:.1f} s\n")
    print("| Collectors | Wall of the round | Speed-up over one | Meters polled | Goal | Met |")
    print("|---|---|---|---|---|---|")
    for n, v in sorted(rounds.items()):
        speed = rounds[1]["wall_s"] / v["wall_s"]
        goal, met = ("≥ 2.5", "yes" if speed >= 2.5 else "no") if n == 3 else ("", "")
        print(f"| {n} | {v['wall_s']:.1f} s | {speed:.2f} | {v['polled']} | {goal} | {met} |")
    print("\n| Table | Rows | Bytes (with indexes) | Bytes a row | Rows a meter-year | Bytes a meter-year |")
    print("|---|---|---|---|---|---|")
    total = 0
    for table, t in r["tables"].items():
        per_row = t["bytes"] / t["rows"]
        total += per_row * HOURS_PER_YEAR
        print(f"| {table} | {t['rows']} | {t['bytes']:,} | {per_row:.0f} | {HOURS_PER_YEAR} | "
              f"{per_row * HOURS_PER_YEAR / 1e6:.2f} MB |")
    print(f"\nHourly polls of one meter for a year: {total / 1e6:.1f} MB; 100,000 meters: {total * 1e5 / 1e12:.2f} TB")


main()
