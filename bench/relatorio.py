#!/usr/bin/env python3
"""One side-by-side report of a benchmark run: the whole processes (bench/processos.sh) with
their floors, then the in-process stages of every Google Benchmark target.

uso: relatorio.py DIR     (DIR holds processos-*.json and gbench-<name>.json; the report is
                           printed and written to DIR/relatorio.md)
Figures are ratios to floors measured in the same run; CPU time is the figure judged, since
wall time on a shared machine mostly measures the other users.
"""
import glob
import json
import os
import sys

# "/EMITIRCT" against its floor's CPU: at or under the limit, the goal below it.
LIMITE = 0.6
META = 0.5


def ms(segundos):
    return f"{segundos * 1000:8.1f}"


def ler(caminho):
    try:
        with open(caminho) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def linha_processo(linhas, nome, r, piso=None):
    razao = ""
    if piso:
        razao = (f"  {r['cpu_mediana'] / piso['cpu_mediana']:5.2f}x CPU"
                 f"  {r['parede_mediana'] / piso['parede_mediana']:5.2f}x wall")
        if "instrucoes" in r and "instrucoes" in piso:
            razao += f"  {r['instrucoes'] / piso['instrucoes']:5.2f}x instr."
    instr = f"{r['instrucoes'] / 1e6:8.1f}" if "instrucoes" in r else "       -"
    linhas.append(f"  {nome:44s}{ms(r['parede_mediana'])}{ms(r['cpu_mediana'])}"
                  f"{ms(r['servidor_mediana'])}{instr}{razao}")


def cabecalho_processos(linhas, titulo, rodadas):
    linhas.append(f"{titulo} (medians of {rodadas} interleaved rounds)")
    linhas.append(f"  {'':44s}{'wall ms':>8s}{'CPU ms':>8s}{'sim. ms':>8s}{'M instr':>8s}"
                  "  ratio to its floor")


def somar(*rs):
    """The floor made of several processes run one after the other."""
    total = {"parede_mediana": sum(r["parede_mediana"] for r in rs),
             "cpu_mediana": sum(r["cpu_mediana"] for r in rs),
             "servidor_mediana": sum(r["servidor_mediana"] for r in rs)}
    if all("instrucoes" in r for r in rs):
        total["instrucoes"] = sum(r["instrucoes"] for r in rs)
    return total


def processos(pasta, linhas):
    ws = ler(os.path.join(pasta, "processos-ws.json"))
    em = ler(os.path.join(pasta, "processos-emissao.json"))
    info = ler(os.path.join(pasta, "processos-info.json")) or {}
    if ws:
        cabecalho_processos(linhas, "Web services, whole process against the simulator",
                            ws["zevuvar /STATUS"]["rodadas"])
        linha_processo(linhas, "zevuvar /STATUS", ws["zevuvar /STATUS"], ws["curl status"])
        linha_processo(linhas, "  floor: curl, same envelope and certificate", ws["curl status"])
        linha_processo(linhas, "reception alone (recepcao_processo)", ws["recepcao_processo"],
                       ws["curl recepcao"])
        linha_processo(linhas, "  floor: curl, same envelope and certificate",
                       ws["curl recepcao"])
        linhas.append(f"  (envelope of the reception: {info.get('envelope_recepcao_bytes', '?')}"
                      " bytes; sim. ms = the simulator's CPU during the run)")
        linhas.append("")
    if em:
        piso = somar(em["xmlsec1 --sign"], em["xmllint --schema"])
        enxuto = somar(em["xmlsec1 --sign, sem CAs do sistema"], em["xmllint --schema"])
        emitir = em["zevuvar /EMITIRCT"]
        cabecalho_processos(linhas, "Emission, whole process", emitir["rodadas"])
        linha_processo(linhas, "zevuvar /EMITIRCT (road CT-e, TXT)", emitir, piso)
        linha_processo(linhas, "  floor: xmlsec1 --sign + xmllint --schema", piso)
        linha_processo(linhas, "    xmlsec1 --sign", em["xmlsec1 --sign"])
        linha_processo(linhas, "    xmllint --noout --schema cte_v4.00.xsd",
                       em["xmllint --schema"])
        linha_processo(linhas, "zevuvar /EMITIRCT against the lean floor", emitir, enxuto)
        linha_processo(linhas, "  lean floor: xmlsec1 (no CA load) + xmllint", enxuto)
        linha_processo(linhas, "    xmlsec1 --sign, no system CA bundle",
                       em["xmlsec1 --sign, sem CAs do sistema"])
        linha_processo(linhas, "zevuvar /VERSAO (process start)", em["zevuvar /VERSAO"])
        linhas.append(f"  (process start: {info.get('bibliotecas', '?')} shared libraries, "
                      f"{info.get('relocacoes_inicio', '?')} symbol relocations)")
        veredictos = []
        if "zevuvar /EMITIRCT 2000 NF-e" in em:
            piso_g = somar(em["xmlsec1 --sign 2000 NF-e"], em["xmllint --schema 2000 NF-e"])
            grande = em["zevuvar /EMITIRCT 2000 NF-e"]
            linha_processo(linhas, "zevuvar /EMITIRCT (2,000 NF-e)", grande, piso_g)
            linha_processo(linhas, "  floor: xmlsec1 --sign + xmllint --schema", piso_g)
            veredictos.append(("2,000 NF-e, PEM key", grande["cpu_mediana"] / piso_g["cpu_mediana"]))
        if "8 x zevuvar /EMITIRCT" in em:
            piso_p = somar(em["8 x xmlsec1 --sign"], em["8 x xmllint --schema"])
            par = em["8 x zevuvar /EMITIRCT"]
            linha_processo(linhas, "8 x zevuvar /EMITIRCT at once", par, piso_p)
            linha_processo(linhas, "  floor: 8 x xmlsec1, then 8 x xmllint, at once", piso_p)
            veredictos.append(("8 at once, PEM key", par["cpu_mediana"] / piso_p["cpu_mediana"]))
        if "xmlsec1 --sign --pkcs12" in em:
            # The floor with the key read from the PKCS#12 file, as the program reads it.
            piso12 = somar(em["xmlsec1 --sign --pkcs12"], em["xmllint --schema"])
            linha_processo(linhas, "zevuvar /EMITIRCT against the PKCS#12 floor", emitir, piso12)
            linha_processo(linhas, "  floor: xmlsec1 --sign --pkcs12 + xmllint", piso12)
            if "zevuvar /EMITIRCT 2000 NF-e" in em:
                p12g = somar(em["xmlsec1 --sign --pkcs12 2000 NF-e"],
                             em["xmllint --schema 2000 NF-e"])
                veredictos.append(("2,000 NF-e",
                                   grande["cpu_mediana"] / p12g["cpu_mediana"]))
            if "8 x zevuvar /EMITIRCT" in em:
                p12p = somar(em["8 x xmlsec1 --sign --pkcs12"], em["8 x xmllint --schema"])
                veredictos.append(("8 at once",
                                   par["cpu_mediana"] / p12p["cpu_mediana"]))
        if "zevuvar antes /EMITIRCT" in em:
            antes = em["zevuvar antes /EMITIRCT"]
            linha_processo(linhas, "earlier build: zevuvar /EMITIRCT", antes, piso)
            linha_processo(linhas, "earlier build: zevuvar /VERSAO", em["zevuvar antes /VERSAO"])
            julgado = piso12 if "xmlsec1 --sign --pkcs12" in em else piso
            veredictos.append(("earlier build", antes["cpu_mediana"] / julgado["cpu_mediana"]))
        # The floor judged is the one the program's work is measured against: xmlsec1 signing
        # with the key read from the same PKCS#12 file, plus xmllint validating; the floor with a
        # key already in PEM (no PKCS#12 to open) is reported beside it.
        if "xmlsec1 --sign --pkcs12" in em:
            cpu = emitir["cpu_mediana"] / piso12["cpu_mediana"]
            nome_piso = "floor (xmlsec1 --sign --pkcs12 + xmllint)"
        else:
            cpu = emitir["cpu_mediana"] / piso["cpu_mediana"]
            nome_piso = "floor (xmlsec1 --sign, PEM key + xmllint)"
        veredito = "OK" if cpu <= LIMITE else "OVER THE LIMIT"
        linhas.append(f"  /EMITIRCT / {nome_piso}: CPU {cpu:.2f} (limit {LIMITE:.2f}, "
                      f"goal {META:.2f}) {veredito}")
        if "xmlsec1 --sign --pkcs12" in em:
            linhas.append(f"  /EMITIRCT / floor with a PEM key: CPU "
                          f"{emitir['cpu_mediana'] / piso['cpu_mediana']:.2f}")
        for nome, razao in veredictos:
            linhas.append(f"  /EMITIRCT / floor, {nome}: CPU {razao:.2f}")
        if "mesma_assinatura" in info:
            linhas.append("  xmlsec1 signs the same bytes as the program: "
                          + ("identical SignatureValue" if info["mesma_assinatura"]
                             else "SignatureValue DIFFERS"))
        linhas.append(f"  (signed CT-e {info.get('cte_assinado_bytes', '?')} bytes, DACTE PDF "
                      f"{info.get('pdf_bytes', '?')} bytes)")
        linhas.append("")


def perfis(pasta, linhas):
    colunas = [(rotulo, ler(os.path.join(pasta, f"perfil-{nome}.json")))
               for rotulo, nome in (("/EMITIRCT", "emitir"), ("/EMITIRCT earlier", "emitir-antes"),
                                    ("/STATUS", "status"))]
    colunas = [(r, p) for r, p in colunas if p]
    if not colunas:
        return
    linhas.append("Where the instructions of one run go (callgrind, inclusive, millions and %)")
    linhas.append(f"  {'':48s}" + "".join(f"{r:>18s}" for r, _ in colunas))
    rotulos = []
    for _, p in colunas:
        rotulos += [r for r, _ in p["partes"] if r not in rotulos]
    for rotulo in ["total"] + rotulos:
        celulas = ""
        for _, p in colunas:
            n = p["total"] if rotulo == "total" else dict(p["partes"]).get(rotulo)
            celulas += (f"{n / 1e6:10.1f} {100 * n / p['total']:5.1f}%" if n is not None
                        else f"{'-':>18s}")
        linhas.append(f"  {rotulo:48s}{celulas}")
    linhas.append("")


def unidade(b):
    fator = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return b["cpu_time"] * fator, b["real_time"] * fator


def google(pasta, linhas):
    for arquivo in sorted(glob.glob(os.path.join(pasta, "gbench-*.json"))):
        nome = os.path.basename(arquivo)[len("gbench-"):-len(".json")]
        dados = ler(arquivo)
        if not dados:
            linhas.append(f"{nome}: no result (see {nome}.log)")
            linhas.append("")
            continue
        linhas.append(f"{nome} (in process, per iteration)")
        linhas.append(f"  {'':44s}{'CPU us':>10s}{'wall us':>10s}")
        tempo = {}
        for b in dados.get("benchmarks", []):
            if b.get("run_type") == "aggregate" or b.get("error_occurred"):
                continue
            c, r = unidade(b)
            # A benchmark timed by the wall clock (children processes) is judged by it.
            tempo[b["name"]] = r if b["name"].endswith("/real_time") else c
            extras = "".join(f"  {k}={b[k]:.3g}" for k in ("razao",) if k in b)
            linhas.append(f"  {b['name']:44s}{c:10.1f}{r:10.1f}{extras}")
        ferramenta = [n for n in tempo if n.startswith("BM_Ferramenta_")]
        base = [n for n in tempo if n.startswith("BM_Base_")]
        if len(ferramenta) == 1 and len(base) == 1 and tempo[base[0]] > 0:
            linhas.append(f"  tool / floor: {tempo[ferramenta[0]] / tempo[base[0]]:.3g}")
        linhas += [f"  {n}" for n in notas(os.path.join(pasta, f"{nome}.log"))]
        linhas.append("")


def notas(log):
    """What a benchmark binary printed after its table (its own verdict lines)."""
    try:
        with open(log, errors="replace") as f:
            texto = f.read().splitlines()
    except OSError:
        return []
    ultima = max((i for i, l in enumerate(texto) if l.startswith("BM_")), default=len(texto))
    return [l.strip() for l in texto[ultima + 1:] if l.strip()]


def main():
    pasta = sys.argv[1]
    linhas = ["ZevuVAr benchmarks", ""]
    processos(pasta, linhas)
    perfis(pasta, linhas)
    google(pasta, linhas)
    texto = "\n".join(linhas)
    print(texto)
    with open(os.path.join(pasta, "relatorio.md"), "w") as f:
        f.write(texto + "\n")


if __name__ == "__main__":
    main()
