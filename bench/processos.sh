#!/usr/bin/env bash
# Whole-process benchmarks against the SEFAZ simulator on loopback, with their floors measured in
# the same run (bench/medir.py interleaves the commands and keeps medians):
#   web services: "/STATUS" of the program and the reception alone (bench/recepcao_processo)
#                 against curl posting the very same envelopes (captured from the program by
#                 bench/captura_soap.py) with the same client certificate, path and headers;
#   emission:     "/EMITIRCT" of tests/fixtures/txt/cte_rodoviario.txt (no e-mail recipients)
#                 against xmlsec1 --sign of the same unsigned CT-e with its signature template,
#                 plus xmllint --schema cte_v4.00.xsd of the signed CT-e; the same for a CT-e of
#                 2,000 NF-e (bench/variante_txt.py) and for 8 emissions at once (8 instance
#                 folders, 8 CT-e numbers) against 8 of each floor process at once.
# Each reception authorises the same key: the simulator's record of it is removed (not timed)
# before every run, so no run is answered as a duplicate.
#
# uso: bench/processos.sh BIN_DIR OUT_DIR     (BIN_DIR: build/bin with zevuvar, zevuvar-sefaz,
#      recepcao_processo, Schemas, Report; OUT_DIR receives processos-*.json)
# Rounds: ZEVUVAR_BENCH_RODADAS (default 15). ZEVUVAR_BENCH_ANTES: the bin folder of an earlier
# build (zevuvar, Schemas, Report), whose "/EMITIRCT" then runs in the same plan and profile. Instruction counts under callgrind as well when
# valgrind is installed, unless ZEVUVAR_BENCH_INSTRUCOES=0.
set -euo pipefail
BIN=$(cd "$1" && pwd)
OUT=$(mkdir -p "$2" && cd "$2" && pwd)
BENCH=$(cd "$(dirname "$0")" && pwd)
FONTE=$(cd "$BENCH/.." && pwd)
RODADAS=${ZEVUVAR_BENCH_RODADAS:-15}
INSTRUCOES=false
if [ "${ZEVUVAR_BENCH_INSTRUCOES:-1}" != 0 ] && command -v valgrind >/dev/null; then
  INSTRUCOES=true
fi
export ZEVUVAR_CERT_SENHA=${ZEVUVAR_PKI_SENHA:-1234}

T=$(mktemp -d "${TMPDIR:-/tmp}/zv-bench.XXXXXX")
SIM=""
CAP=""
encerrar() {
  [ -n "$CAP" ] && kill "$CAP" 2>/dev/null || true
  [ -n "$SIM" ] && kill "$SIM" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$T"  # the PEM copies of the private key go with it
}
trap encerrar EXIT

# The address a server prints when ready ("escutando em https://127.0.0.1:PORT").
esperar_url() {
  local saida=$1 i
  for i in $(seq 1 100); do
    grep -q "escutando em" "$saida" 2>/dev/null && break
    sleep 0.1
  done
  sed -n 's/.*escutando em \(https:[^ ]*\).*/\1/p' "$saida" | head -1
}

# An instance folder: the executable, its INI (named after it), webservices.ini, the store.
instancia() {
  local pasta=$1 exe=$2 url=$3
  mkdir -p "$pasta/Certificados"
  cp "$BIN/$exe" "$pasta/"
  ln -s "$BIN/Schemas" "$pasta/Schemas"
  ln -s "$BIN/Report" "$pasta/Report"
  ln -s "$BIN/Tabelas" "$pasta/Tabelas"
  if [ -d "$BIN/GramaticaCompacta" ]; then ln -s "$BIN/GramaticaCompacta" "$pasta/GramaticaCompacta"; fi
  cp "$PKI/empresa.pfx" "$pasta/Certificados/"
  printf '[Geral]\nTodos=%s\n' "$url" >"$pasta/webservices.ini"
  cat >"$pasta/$exe.ini" <<INI
[Certificado]
NumSerie=
[Geral]
FormaEmissao=1
PathSalvar=$pasta/enviados/
PathSalvarPDF=$pasta/pdf/
PathSalvarXML=$pasta/autorizados/
ArquivoLOG=$pasta/zevuvar.log
ArquivoSaidaPadrao=$pasta/saida.txt
AbrirPDFAuto=N
TZD=-03:00
[WebService]
UF=SP
Ambiente=2
ArquivoCA=$PKI/ca-bundle.pem
[Emitente]
CNPJ=11222333000181
INI
}

echo "== test PKI, client certificate as PEM for curl and xmlsec1"
PKI="$BIN/../pki"
bash "$FONTE/tests/pki/gerar_pki.sh" "$PKI" >/dev/null
PKI=$(cd "$PKI" && pwd)
(umask 077 && mkdir "$T/pem")
openssl pkcs12 -in "$PKI/empresa.pfx" -passin env:ZEVUVAR_CERT_SENHA -nocerts -nodes \
  -out "$T/pem/cliente.key" 2>/dev/null
openssl pkcs12 -in "$PKI/empresa.pfx" -passin env:ZEVUVAR_CERT_SENHA -clcerts -nokeys \
  -out "$T/pem/cliente.pem" 2>/dev/null

echo "== simulator on loopback"
"$BIN/zevuvar-sefaz" --porta 0 --dados "$T/sefaz" --certificado "$PKI/servidor.pem" \
  --chave "$PKI/servidor.key" --ca-clientes "$PKI/ca-bundle.pem" --schemas "$BIN/Schemas" \
  >"$T/sefaz.out" 2>&1 &
SIM=$!
URL=$(esperar_url "$T/sefaz.out")
[ -n "$URL" ] || { cat "$T/sefaz.out"; echo "simulator did not start" >&2; exit 1; }

echo "== the program's requests, captured"
python3 "$BENCH/captura_soap.py" --certificado "$PKI/servidor.pem" --chave "$PKI/servidor.key" \
  --ca "$PKI/ca-bundle.pem" --saida "$T/captura" --pedidos 2 --limite 60 >"$T/captura.out" 2>&1 &
CAP=$!
URL_CAP=$(esperar_url "$T/captura.out")
[ -n "$URL_CAP" ] || { cat "$T/captura.out"; echo "capture did not start" >&2; exit 1; }
instancia "$T/cap" zevuvar "$URL_CAP"
cp "$FONTE/tests/fixtures/txt/cte_rodoviario.txt" "$T/cap/cte.txt"
(cd "$T/cap" && ./zevuvar /STATUS >/dev/null && ./zevuvar /EMITIRCT cte.txt >/dev/null)
wait "$CAP" || { echo "the capture did not get both requests" >&2; exit 1; }
CAP=""
# captura/1.*: the status request; captura/2.*: the reception.

echo "== instances on the simulator"
APP="$T/app"
instancia "$APP" zevuvar "$URL"
cp "$FONTE/tests/fixtures/txt/cte_rodoviario.txt" "$APP/cte.txt"
(cd "$APP" && ./zevuvar /EMITIRCT cte.txt >/dev/null)
grep -q " 100-" "$APP/saida.txt" || { cat "$APP/saida.txt"; echo "emission failed" >&2; exit 1; }
ASS=$(ls "$APP"/enviados/*-ass.xml)
CHAVE=$(basename "$ASS" -ass.xml)
[[ "$CHAVE" =~ ^[0-9]{44}$ ]] || { echo "unexpected key $CHAVE" >&2; exit 1; }
ls "$APP"/pdf/"$CHAVE".pdf "$APP"/autorizados/"$CHAVE"-cte.xml >/dev/null
REC="$T/rec"
instancia "$REC" recepcao_processo "$URL"
cp "$ASS" "$REC/cte-ass.xml"
LIMPAR_CHAVE="rm -rf '$T/sefaz/cte/$CHAVE'"

# curl as the floor of an exchange: same URL path, headers and envelope; the answer into $2.
curl_de() {
  local n=$1 saida=$2
  cabecalho() { sed -n "s/^$1: //Ip" "$T/captura/$n.cabecalhos" | tr -d '\r'; }
  printf '%s\n' curl -sS --fail-with-body -o "$saida" --cert "$T/pem/cliente.pem" \
    --key "$T/pem/cliente.key" --cacert "$PKI/ca-bundle.pem" \
    -H "Content-Type: $(cabecalho Content-Type)" -H "SOAPAction: $(cabecalho SOAPAction)" \
    --data-binary "@$T/captura/$n.corpo" "$URL$(cat "$T/captura/$n.caminho")"
}
mapfile -t CURL_STATUS < <(curl_de 1 /dev/null)
mapfile -t CURL_RECEPCAO < <(curl_de 2 /dev/null)
# Each floor must get the answer the program gets.
mapfile -t VERIFICAR < <(curl_de 1 "$T/status.resp")
"${VERIFICAR[@]}"
grep -q "<cStat>107</cStat>" "$T/status.resp" || { echo "curl status: no 107" >&2; exit 1; }
eval "$LIMPAR_CHAVE"
mapfile -t VERIFICAR < <(curl_de 2 "$T/recepcao.resp")
"${VERIFICAR[@]}"
grep -q "<cStat>100</cStat>" "$T/recepcao.resp" || { echo "curl reception: no 100" >&2; exit 1; }

# The floor's inputs for a signed CT-e $1 in folder $2: the unsigned CT-e with its template
# (modelo.xml) and the signed one (assinado-programa.xml).
entradas_piso() {
  mkdir -p "$2"
  cp "$1" "$2/assinado-programa.xml"
  python3 - "$1" "$2/modelo.xml" <<'PY'
import re, sys
t = open(sys.argv[1], encoding="utf-8").read().rstrip("\r\n")
t = re.sub(r"<DigestValue>[^<]*</DigestValue>", "<DigestValue></DigestValue>", t)
t = re.sub(r"<SignatureValue>[^<]*</SignatureValue>", "<SignatureValue></SignatureValue>", t)
t = re.sub(r"<KeyInfo>.*</KeyInfo>", "<KeyInfo><X509Data/></KeyInfo>", t)
open(sys.argv[2], "w", encoding="utf-8").write(t)
PY
}
# Run in the floor's folder (relative names, so that parallel copies keep to their own folder).
XMLSEC=(xmlsec1 --sign --privkey-pem "$T/pem/cliente.key,$T/pem/cliente.pem"
  --id-attr:Id "http://www.portalfiscal.inf.br/cte:infCte" --output assinado.xml modelo.xml)
XMLLINT=(xmllint --noout --schema "$BIN/Schemas/cte_v4.00.xsd" assinado-programa.xml)
# The same signature from the PKCS#12 file itself, as the program reads it.
XMLSEC_P12=(xmlsec1 --sign --pkcs12 "$PKI/empresa.pfx" --pwd "$ZEVUVAR_CERT_SENHA"
  --id-attr:Id "http://www.portalfiscal.inf.br/cte:infCte" --output assinado.xml modelo.xml)

echo "== floor inputs: the unsigned CT-e with its template, signed again by xmlsec1"
entradas_piso "$ASS" "$T/piso"
(cd "$T/piso" && "${XMLSEC[@]}" && "${XMLLINT[@]}" 2>/dev/null)
mkdir -p "$T/vazia"
MESMA_ASSINATURA=$(python3 - "$ASS" "$T/piso/assinado.xml" <<'PY'
import re, sys
valor = [re.sub(r"\s", "", re.search(r"<SignatureValue>([^<]*)", open(f).read()).group(1))
         for f in sys.argv[1:]]
print("true" if valor[0] == valor[1] else "false")
PY
)

echo "== a CT-e of 2,000 NF-e and 8 emissions at once"
GRANDE="$T/grande"
instancia "$GRANDE" zevuvar "$URL"
python3 "$BENCH/variante_txt.py" "$FONTE/tests/fixtures/txt/cte_rodoviario.txt" \
  "$GRANDE/cte.txt" 1521 2000
(cd "$GRANDE" && ./zevuvar /EMITIRCT cte.txt >/dev/null)
grep -q " 100-" "$GRANDE/saida.txt" || { cat "$GRANDE/saida.txt"; echo "emission failed" >&2; exit 1; }
entradas_piso "$(ls "$GRANDE"/enviados/*-ass.xml)" "$T/piso-grande"
PARALELAS=()
PISOS_PARALELOS=()
for i in 1 2 3 4 5 6 7 8; do
  instancia "$T/par$i" zevuvar "$URL"
  python3 "$BENCH/variante_txt.py" "$FONTE/tests/fixtures/txt/cte_rodoviario.txt" \
    "$T/par$i/cte.txt" $((1600 + i))
  PARALELAS+=("$T/par$i")
  cp -r "$T/piso" "$T/piso-par$i"
  PISOS_PARALELOS+=("$T/piso-par$i")
done
ANTES=""
COMANDO_ANTES=""
if [ -n "${ZEVUVAR_BENCH_ANTES:-}" ]; then
  ANTES_BIN=$(cd "$ZEVUVAR_BENCH_ANTES" && pwd)
  ANTES="$T/antes"
  instancia "$ANTES" zevuvar "$URL"
  cp "$ANTES_BIN/zevuvar" "$ANTES/zevuvar"
  ln -sfn "$ANTES_BIN/Schemas" "$ANTES/Schemas"
  ln -sfn "$ANTES_BIN/Report" "$ANTES/Report"
  ln -sfn "$ANTES_BIN/Tabelas" "$ANTES/Tabelas"
  rm -f "$ANTES/GramaticaCompacta"
  if [ -d "$ANTES_BIN/GramaticaCompacta" ]; then
    ln -s "$ANTES_BIN/GramaticaCompacta" "$ANTES/GramaticaCompacta"
  fi
  cp "$FONTE/tests/fixtures/txt/cte_rodoviario.txt" "$ANTES/cte.txt"
fi
START_INFO=$(cd "$APP" && LD_DEBUG=statistics ./zevuvar /VERSAO 2>&1 >/dev/null |
  sed -n 's/.*final number of relocations: *\([0-9]*\).*/\1/p' | tail -1)
BIBLIOTECAS=$(ldd "$APP/zevuvar" | grep -c "=>" || true)

json_argv() { python3 -c 'import json,sys; print(json.dumps(sys.argv[1:]))' "$@"; }

echo "== web services: $RODADAS rounds"
cat >"$T/ws.json" <<JSON
{"rodadas": $RODADAS, "aquecimento": 2, "servidor_pid": $SIM, "instrucoes": $INSTRUCOES,
 "comandos": [
 {"nome": "zevuvar /STATUS", "argv": ["./zevuvar", "/STATUS"], "cwd": "$APP"},
 {"nome": "curl status", "argv": $(json_argv "${CURL_STATUS[@]}")},
 {"nome": "recepcao_processo", "argv": ["./recepcao_processo", "cte-ass.xml"], "cwd": "$REC",
  "preparo": "$LIMPAR_CHAVE"},
 {"nome": "curl recepcao", "argv": $(json_argv "${CURL_RECEPCAO[@]}"), "preparo": "$LIMPAR_CHAVE"}
]}
JSON
python3 "$BENCH/medir.py" "$T/ws.json" "$OUT/processos-ws.json"

echo "== emission: $RODADAS rounds"
# The simulator's records of every emitted key go before each run, with the program's outputs.
LIMPAR_SIM="rm -rf '$T/sefaz/cte/'*"
saidas() { local p; for p in "$@"; do printf "; rm -rf '%s/enviados' '%s/autorizados' '%s/pdf'" "$p" "$p" "$p"; done; }
LIMPAR_EMISSAO="$LIMPAR_SIM$(saidas "$APP")"
if [ -n "$ANTES" ]; then
  COMANDO_ANTES=",
 {\"nome\": \"zevuvar antes /EMITIRCT\", \"argv\": [\"./zevuvar\", \"/EMITIRCT\", \"cte.txt\"],
  \"cwd\": \"$ANTES\", \"preparo\": \"$LIMPAR_SIM$(saidas "$ANTES")\"},
 {\"nome\": \"zevuvar antes /VERSAO\", \"argv\": [\"./zevuvar\", \"/VERSAO\"], \"cwd\": \"$ANTES\"}"
fi
cat >"$T/emissao.json" <<JSON
{"rodadas": $RODADAS, "aquecimento": 2, "servidor_pid": $SIM, "instrucoes": $INSTRUCOES,
 "comandos": [
 {"nome": "zevuvar /EMITIRCT", "argv": ["./zevuvar", "/EMITIRCT", "cte.txt"], "cwd": "$APP",
  "preparo": "$LIMPAR_EMISSAO"},
 {"nome": "xmlsec1 --sign", "argv": $(json_argv "${XMLSEC[@]}"), "cwd": "$T/piso"},
 {"nome": "xmllint --schema", "argv": $(json_argv "${XMLLINT[@]}"), "cwd": "$T/piso"},
 {"nome": "xmlsec1 --sign, sem CAs do sistema", "argv": $(json_argv "${XMLSEC[@]}"),
  "cwd": "$T/piso", "env": {"SSL_CERT_FILE": "/dev/null", "SSL_CERT_DIR": "$T/vazia"}},
 {"nome": "zevuvar /VERSAO", "argv": ["./zevuvar", "/VERSAO"], "cwd": "$APP"},
 {"nome": "zevuvar /EMITIRCT 2000 NF-e", "argv": ["./zevuvar", "/EMITIRCT", "cte.txt"],
  "cwd": "$GRANDE", "preparo": "$LIMPAR_SIM$(saidas "$GRANDE")"},
 {"nome": "xmlsec1 --sign 2000 NF-e", "argv": $(json_argv "${XMLSEC[@]}"),
  "cwd": "$T/piso-grande"},
 {"nome": "xmllint --schema 2000 NF-e", "argv": $(json_argv "${XMLLINT[@]}"),
  "cwd": "$T/piso-grande"},
 {"nome": "8 x zevuvar /EMITIRCT", "argv": ["./zevuvar", "/EMITIRCT", "cte.txt"],
  "pastas": $(json_argv "${PARALELAS[@]}"), "preparo": "$LIMPAR_SIM$(saidas "${PARALELAS[@]}")"},
 {"nome": "8 x xmlsec1 --sign", "argv": $(json_argv "${XMLSEC[@]}"),
  "pastas": $(json_argv "${PISOS_PARALELOS[@]}")},
 {"nome": "8 x xmllint --schema", "argv": $(json_argv "${XMLLINT[@]}"),
  "pastas": $(json_argv "${PISOS_PARALELOS[@]}")},
 {"nome": "xmlsec1 --sign --pkcs12", "argv": $(json_argv "${XMLSEC_P12[@]}"), "cwd": "$T/piso"},
 {"nome": "xmlsec1 --sign --pkcs12 2000 NF-e", "argv": $(json_argv "${XMLSEC_P12[@]}"),
  "cwd": "$T/piso-grande"},
 {"nome": "8 x xmlsec1 --sign --pkcs12", "argv": $(json_argv "${XMLSEC_P12[@]}"),
  "pastas": $(json_argv "${PISOS_PARALELOS[@]}")}$COMANDO_ANTES
]}
JSON
python3 "$BENCH/medir.py" "$T/emissao.json" "$OUT/processos-emissao.json"
for p in "$APP" "$GRANDE" "${PARALELAS[@]}" $ANTES; do
  grep -q " 100-" "$p/saida.txt" || { cat "$p/saida.txt"; echo "last emission failed" >&2; exit 1; }
done

if $INSTRUCOES; then
  echo "== where the instructions of one run go (callgrind)"
  (cd "$APP" && eval "$LIMPAR_EMISSAO" &&
    python3 "$BENCH/perfil_callgrind.py" "$OUT/perfil-emitir.json" "$OUT/callgrind.emitir" \
      ./zevuvar /EMITIRCT cte.txt &&
    python3 "$BENCH/perfil_callgrind.py" "$OUT/perfil-status.json" "$OUT/callgrind.status" \
      ./zevuvar /STATUS)
  if [ -n "$ANTES" ]; then
    (cd "$ANTES" && eval "$LIMPAR_SIM$(saidas "$ANTES")" &&
      python3 "$BENCH/perfil_callgrind.py" "$OUT/perfil-emitir-antes.json" \
        "$OUT/callgrind.emitir-antes" ./zevuvar /EMITIRCT cte.txt)
  fi
fi

cat >"$OUT/processos-info.json" <<JSON
{"chave": "$CHAVE", "mesma_assinatura": $MESMA_ASSINATURA,
 "relocacoes_inicio": ${START_INFO:-0}, "bibliotecas": $BIBLIOTECAS,
 "envelope_recepcao_bytes": $(wc -c <"$T/captura/2.corpo"),
 "cte_assinado_bytes": $(wc -c <"$ASS"), "pdf_bytes": $(wc -c <"$APP/pdf/$CHAVE.pdf")}
JSON
echo "== done: $OUT/processos-*.json"
