#!/usr/bin/env python3
"""A copy of an emission TXT with another CT-e number and, optionally, N NF-e keys of the sender
in place of the ones it lists (valid keys, check digit included): the large and the parallel
emissions of bench/processos.sh.

uso: variante_txt.py ORIGEM DESTINO NUMERO_CT [QUANTIDADE_NFE]
"""
import sys


def digito(base):
    soma = sum(int(d) * (2 + i % 8) for i, d in enumerate(reversed(base)))
    dv = 11 - soma % 11
    return str(0 if dv >= 10 else dv)


def chave_nfe(numero):
    base = (f"35261261741596000175" + "55" + "001" + f"{numero:09d}" + "1" +
            f"{numero * 7919 % 10**8:08d}")
    return base + digito(base)


def digito_cte(ide, cnpj):
    """The check digit of the CT-e key the IDE line gives (its cDV field must match it)."""
    data = ide[9]
    base = (ide[1] + data[2:4] + data[5:7] + cnpj + ide[6] + f"{int(ide[7]):03d}" +
            f"{int(ide[8]):09d}" + ide[11] + f"{int(ide[2]):08d}")
    return digito(base)


def main():
    origem, destino, numero = sys.argv[1], sys.argv[2], int(sys.argv[3])
    quantidade = int(sys.argv[4]) if len(sys.argv) > 4 else None
    with open(origem, encoding="utf-8") as f:
        linhas = f.read().splitlines()
    cnpj = next(l.split("|")[1] for l in linhas if l.startswith("EMIT|"))
    saida = []
    for linha in linhas:
        campos = linha.split("|")
        if campos[0] == "IDE":
            campos[8] = str(numero)
            campos[12] = digito_cte(campos, cnpj)
            linha = "|".join(campos)
        if quantidade is not None and campos[0] == "REM.INFNFE":
            continue
        saida.append(linha)
        if quantidade is not None and campos[0] == "REM":
            saida += [f"REM.INFNFE|{chave_nfe(45871 + i)}|" for i in range(quantidade)]
    with open(destino, "w", encoding="utf-8") as f:
        f.write("\n".join(saida) + "\n")


if __name__ == "__main__":
    main()
