#!/usr/bin/env python3
"""Where the instructions of one run of the program go: runs the command once under valgrind's
callgrind (in the current folder and environment) and writes the inclusive instruction count of
each part of a run that is found in it.

uso: perfil_callgrind.py SAIDA.json ARQUIVO.callgrind COMANDO [ARGUMENTOS...]
The callgrind file stays for a closer look (callgrind_annotate --inclusive=yes ARQUIVO).
"""
import json
import re
import subprocess
import sys

# Part of a run -> text that names its function in callgrind_annotate's output.
PARTES = [
    ("process start (loader, relocations)", "rtld.c:_dl_start"),
    ("the command (main)", "zv::ProgramaPrincipal("),
    ("configuration", "zv::LerConfiguracao(zv::TExecucao&)"),
    ("certificate store (PKCS#12 opened)", "zv::TRepositorioPasta::Carregar()"),
    ("TXT import", "destino_conhecimentos.cpp:zv::ImportarTXT("),
    ("XML writing", "zv::TCTeW::GerarXml("),
    ("signing", "assinatura.cpp:zv::AssinarDocumento("),
    ("schema validation", "zv::TConhecimentos::Validar()"),
    ("  of which parsing the XSD files", "SchemaEmCache("),
    ("status exchange (HTTPS)", "zv::TCTeStatusServico::Processar()"),
    ("reception exchange (gzip+Base64, HTTPS, answer)", "zv::TCTeRecepcao::Processar()"),
    ("  of which the TLS handshake", "SSL_do_handshake"),
    ("processed file (cteProc)", "zv::GravarProcessado("),
    ("DACTE PDF", "zv::TdmCTeReport::ExecutarDACTe("),
    ("result line and log", "zv::GravarResultadoELog("),
]

LINHA = re.compile(r"^\s*([\d,]+) \(\s*[\d.]+%\)\s+(.*)$")


def main():
    saida, arquivo, comando = sys.argv[1], sys.argv[2], sys.argv[3:]
    p = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={arquivo}"] +
                       comando, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True, errors="replace")
    if p.returncode != 0:
        sys.exit(f"perfil_callgrind.py: {p.stderr.strip()[-500:]}")
    anotado = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--auto=no",
                              "--threshold=100", arquivo], capture_output=True, text=True,
                             errors="replace", check=True).stdout
    contagens = []
    total = 0
    for linha in anotado.splitlines():
        m = LINHA.match(linha)
        if not m:
            continue
        n = int(m.group(1).replace(",", ""))
        if "PROGRAM TOTALS" in m.group(2):
            total = n
        contagens.append((n, m.group(2)))
    perfil = {"total": total, "partes": []}
    principal = max((c for c, nome in contagens if "zv::ProgramaPrincipal(" in nome), default=None)
    inicio = max((c for c, nome in contagens if "rtld.c:_dl_start" in nome), default=None)
    for rotulo, texto in PARTES:
        # Inlined fragments of a function show up under header files with smaller counts.
        n = max((c for c, nome in contagens if texto in nome), default=None)
        if n is not None:
            perfil["partes"].append([rotulo, n])
    if principal is not None and inicio is not None:
        # Whatever runs neither in the loader nor in main: static set-up and the exit.
        perfil["partes"].append(["static set-up and exit", total - principal - inicio])
    with open(saida, "w") as f:
        json.dump(perfil, f, indent=1)


if __name__ == "__main__":
    main()
