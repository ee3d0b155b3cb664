#!/usr/bin/env python3
"""Times whole processes, interleaved, and writes their medians as JSON.

The commands of one comparison run one after another in each round (the order turned every
round), so that the load of a shared machine falls on all of them alike. For every run: the wall
time from start to exit, the CPU time of the process and its children (user + system, from
wait4), and, when a server's pid is given, the CPU its threads spent meanwhile (schedstat, in
nanoseconds). A preparation command (not timed) may run before each run; a run that exits with
anything but 0 stops the measurement.

uso: medir.py PLANO.json SAIDA.json
PLANO: {"rodadas": N, "aquecimento": W, "servidor_pid": PID or null,
                "instrucoes": true/false,
                "comandos": [{"nome": ..., "argv": [...], "cwd": ..., "env": {...},
                              "preparo": "shell text", "pastas": [cwd, ...]}]}
A command with "pastas" runs once in each of those folders, all at the same time: its CPU is the
sum of them all, its wall time until the last one ends (parallel runs).
With "instrucoes", each command also runs once under valgrind's callgrind for its instruction
count, a figure that the load of the machine does not change (a parallel command: the sum).
"""
import glob
import json
import os
import re
import statistics
import subprocess
import sys
import time


def cpu_servidor(pid):
    """CPU nanoseconds of every thread of the process, 0 without a pid."""
    if not pid:
        return 0
    total = 0
    for arquivo in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(arquivo) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total


def ambiente(cmd):
    return {**os.environ, **cmd.get("env", {})}


def preparar(cmd):
    if cmd.get("preparo"):
        subprocess.run(cmd["preparo"], shell=True, check=True, cwd=cmd.get("cwd"))


def pastas(cmd):
    return cmd.get("pastas") or [cmd.get("cwd")]


def instrucoes(cmd):
    preparar(cmd)
    total = 0
    for pasta in pastas(cmd):
        p = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] +
                           cmd["argv"], cwd=pasta, env=ambiente(cmd),
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True, errors="replace")
        m = re.search(r"Collected : (\d+)", p.stderr)
        if p.returncode != 0 or not m:
            sys.exit(f"medir.py: '{cmd['nome']}' under callgrind: {p.stderr.strip()[-500:]}")
        total += int(m.group(1))
    return total


def rodar(cmd, pid):
    preparar(cmd)
    antes_srv = cpu_servidor(pid)
    inicio = time.perf_counter()
    processos = [subprocess.Popen(cmd["argv"], cwd=pasta, env=ambiente(cmd),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE) for pasta in pastas(cmd)]
    cpu = 0.0
    for p in processos:
        _, status, uso = os.wait4(p.pid, 0)
        cpu += uso.ru_utime + uso.ru_stime
        p.returncode = os.waitstatus_to_exitcode(status)
    parede = time.perf_counter() - inicio
    srv = (cpu_servidor(pid) - antes_srv) / 1e9
    for p in processos:
        erro = p.stderr.read().decode(errors="replace")
        p.stderr.close()
        if p.returncode != 0:
            sys.exit(f"medir.py: '{cmd['nome']}' saiu com {p.returncode}: {erro.strip()[:500]}")
    return parede, cpu, srv


def main():
    with open(sys.argv[1]) as f:
        esp = json.load(f)
    comandos = esp["comandos"]
    pid = esp.get("servidor_pid")
    amostras = {c["nome"]: {"parede": [], "cpu": [], "servidor": []} for c in comandos}
    rodadas = int(esp.get("rodadas", 15))
    for rodada in range(int(esp.get("aquecimento", 2)) + rodadas):
        deslocamento = rodada % len(comandos)
        for cmd in comandos[deslocamento:] + comandos[:deslocamento]:
            parede, cpu, srv = rodar(cmd, pid)
            if rodada >= int(esp.get("aquecimento", 2)):
                a = amostras[cmd["nome"]]
                a["parede"].append(parede)
                a["cpu"].append(cpu)
                a["servidor"].append(srv)
    resultado = {}
    for nome, a in amostras.items():
        resultado[nome] = {
            "rodadas": rodadas,
            "parede_mediana": statistics.median(a["parede"]),
            "parede_min": min(a["parede"]),
            "cpu_mediana": statistics.median(a["cpu"]),
            "cpu_min": min(a["cpu"]),
            "servidor_mediana": statistics.median(a["servidor"]),
            "amostras": a,
        }
    if esp.get("instrucoes"):
        for cmd in comandos:
            resultado[cmd["nome"]]["instrucoes"] = instrucoes(cmd)
    with open(sys.argv[2], "w") as f:
        json.dump(resultado, f, indent=1)


if __name__ == "__main__":
    main()
