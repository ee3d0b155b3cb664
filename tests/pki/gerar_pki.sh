#!/usr/bin/env bash
# Creates the test PKI into the folder given as argument 1:
#   ca-raiz.pem, ca-intermediaria.pem, ca-bundle.pem  root and intermediate CA (bundle = both)
#   empresa.pfx   A1 certificate "EMPRESA TESTE LTDA:11222333000181"
#   filial.pfx    another branch of the same company root "...:11222333000262"
#   alfanumerico.pfx  a company registered with letters "EMPRESA ALFA LTDA:12ABC34501DE35"
#   expirado.pfx  the first company's certificate, already expired
#   desconhecido.pfx  self-signed, issued by no CA of this PKI
#   <name>.pem (certificate), <name>.serial (upper-case hex) for each of the above
#   servidor.pem, servidor.key   TLS server certificate for 127.0.0.1 and localhost
# PKCS#12 password: $ZEVUVAR_PKI_SENHA, default 1234. Every key is generated here and stays in
# the output folder: nothing of this is ever committed.
# Idempotent: a complete folder (marker file "completo") is left as it is. Concurrent runs on
# the same folder wait for each other.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "uso: $0 PASTA_DE_SAIDA" >&2
  exit 2
fi
SAIDA="$1"
SENHA="${ZEVUVAR_PKI_SENHA:-1234}"
ARQUIVOS=(ca-raiz.pem ca-intermediaria.pem ca-bundle.pem empresa.pfx filial.pfx alfanumerico.pfx
  expirado.pfx desconhecido.pfx servidor.pem servidor.key empresa-legado.pfx empresa-sem-senha.pfx)

completo() {
  [ -f "$SAIDA/completo" ] || return 1
  local f
  for f in "${ARQUIVOS[@]}"; do [ -s "$SAIDA/$f" ] || return 1; done
}

mkdir -p "$SAIDA"
exec 9>"$SAIDA/.trava"
flock 9
if completo; then exit 0; fi

TRAB="$(mktemp -d "$SAIDA/.gerando.XXXXXX")"
trap 'rm -rf "$TRAB"' EXIT
cd "$TRAB"
umask 077

cat >ca.cnf <<'EOF'
[ca]
default_ca = ca_padrao
[ca_padrao]
dir = .
database = $dir/indice.txt
serial = $dir/serial
new_certs_dir = $dir/novos
default_md = sha256
policy = politica_livre
unique_subject = no
copy_extensions = none
[politica_livre]
countryName = optional
organizationName = optional
organizationalUnitName = optional
commonName = supplied
[req]
distinguished_name = dn
prompt = no
[dn]
CN = x
[ext_raiz]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[ext_intermediaria]
basicConstraints = critical, CA:true, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[ext_a1]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment
extendedKeyUsage = clientAuth, emailProtection
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = otherName:2.16.76.1.3.3;PRINTABLESTRING:${ENV::CNPJ_SAN}
[ext_servidor]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = IP:127.0.0.1, DNS:localhost
EOF
mkdir novos
: >indice.txt
echo 01 >serial
export CNPJ_SAN=00000000000000

# Runs a command quietly; its output is shown only when it fails.
quieto() {
  local saida
  if ! saida="$("$@" 2>&1)"; then
    echo "$saida" >&2
    return 1
  fi
}

chave() { quieto openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$1"; }

# emitir NOME SUBJECT EXTENSAO CA_CERT CA_KEY INICIO FIM
emitir() {
  chave "$1.key"
  openssl req -new -config ca.cnf -key "$1.key" -subj "$2" -out "$1.csr"
  quieto openssl ca -batch -notext -config ca.cnf -rand_serial -extensions "$3" -cert "$4" -keyfile "$5" \
    -startdate "$6" -enddate "$7" -in "$1.csr" -out "$1.pem"
  openssl x509 -in "$1.pem" -noout -serial | sed 's/^serial=//' | tr 'a-f' 'A-F' >"$1.serial"
}

pfx() {
  openssl pkcs12 -export -inkey "$1.key" -in "$1.pem" ${2:+-certfile "$2"} -name "$1" \
    -passout env:SENHA -out "$1.pfx"
}
export SENHA

HOJE_MENOS_1="$(date -u -d '-1 day' +%Y%m%d%H%M%SZ)"
VALIDO_ATE="$(date -u -d '+3 years' +%Y%m%d%H%M%SZ)"
CA_ATE="$(date -u -d '+10 years' +%Y%m%d%H%M%SZ)"

chave ca-raiz.key
openssl req -new -x509 -config ca.cnf -key ca-raiz.key -days 3650 -sha256 \
  -subj "/C=BR/O=ICP-Brasil Teste/OU=Instituto de Testes/CN=AC Raiz de Teste ZevuVAr" \
  -extensions ext_raiz -out ca-raiz.pem

emitir ca-intermediaria "/C=BR/O=ICP-Brasil Teste/OU=Instituto de Testes/CN=AC Intermediaria de Teste" \
  ext_intermediaria ca-raiz.pem ca-raiz.key "$HOJE_MENOS_1" "$CA_ATE"
cat ca-raiz.pem ca-intermediaria.pem >ca-bundle.pem

SUBJ_A1="/C=BR/O=ICP-Brasil Teste/OU=AC Intermediaria de Teste/OU=Certificado PJ A1"
CNPJ_SAN=11222333000181 emitir empresa "$SUBJ_A1/CN=EMPRESA TESTE LTDA:11222333000181" \
  ext_a1 ca-intermediaria.pem ca-intermediaria.key "$HOJE_MENOS_1" "$VALIDO_ATE"
CNPJ_SAN=11222333000262 emitir filial "$SUBJ_A1/CN=EMPRESA TESTE LTDA FILIAL:11222333000262" \
  ext_a1 ca-intermediaria.pem ca-intermediaria.key "$HOJE_MENOS_1" "$VALIDO_ATE"
CNPJ_SAN=12ABC34501DE35 emitir alfanumerico "$SUBJ_A1/CN=EMPRESA ALFA LTDA:12ABC34501DE35" \
  ext_a1 ca-intermediaria.pem ca-intermediaria.key "$HOJE_MENOS_1" "$VALIDO_ATE"
CNPJ_SAN=11222333000181 emitir expirado "$SUBJ_A1/CN=EMPRESA TESTE LTDA:11222333000181" \
  ext_a1 ca-intermediaria.pem ca-intermediaria.key 20200101000000Z 20210101000000Z
emitir servidor "/C=BR/O=SEFAZ Simulada/CN=127.0.0.1" \
  ext_servidor ca-intermediaria.pem ca-intermediaria.key "$HOJE_MENOS_1" "$VALIDO_ATE"
cat ca-intermediaria.pem >>servidor.pem

chave desconhecido.key
CNPJ_SAN=99887766000105 quieto openssl req -new -x509 -config ca.cnf -key desconhecido.key -days 1095 \
  -subj "/C=BR/O=Outra Raiz/CN=EMPRESA DESCONHECIDA:99887766000105" -extensions ext_a1 \
  -out desconhecido.pem
openssl x509 -in desconhecido.pem -noout -serial | sed 's/^serial=//' | tr 'a-f' 'A-F' \
  >desconhecido.serial

for n in empresa filial alfanumerico expirado; do pfx "$n" ca-intermediaria.pem; done
pfx desconhecido
# The same certificate as older exporters write it (RC2 and 3DES, SHA-1 MAC) and with no
# password at all.
openssl pkcs12 -export -legacy -inkey empresa.key -in empresa.pem -name empresa \
  -passout env:SENHA -out empresa-legado.pfx
openssl pkcs12 -export -inkey empresa.key -in empresa.pem -name empresa -passout pass: \
  -out empresa-sem-senha.pfx

mv -f ca-raiz.pem ca-intermediaria.pem ca-bundle.pem servidor.pem servidor.key \
  empresa.pfx filial.pfx alfanumerico.pfx expirado.pfx desconhecido.pfx empresa-legado.pfx \
  empresa-sem-senha.pfx \
  empresa.pem filial.pem alfanumerico.pem expirado.pem desconhecido.pem \
  empresa.serial filial.serial alfanumerico.serial expirado.serial desconhecido.serial "$SAIDA/"
chmod 0644 "$SAIDA"/*.pem "$SAIDA"/*.serial
date -u +%Y-%m-%dT%H:%M:%SZ >"$SAIDA/completo"
