/*
 * Turns the simulator's arguments into OpcoesSimulador and holds the usage and help texts.
 * LerOpcoes first looks for a help flag anywhere, then reads the rest as name-value pairs. Single
 * options fill a string slot once and list options accumulate. Every refusal raises Erro with the
 * usage text appended. After all pairs are read it picks a mode: PKI generation, which refuses
 * server options and needs --cnpj, or the server, which needs five options and only then converts
 * the port, read deadline and start instant from text.
 */
#include "opcoes.h"

#include <charconv>

#include "datas.h"
#include "platform/erro.h"

namespace zv::sim {

// The second line is the PKI-generation form. main prints this text and kAjudaSimulador for
// --help.
const char* const kUsoSimulador =
    "uso: zevuvar-sefaz --porta N --dados PASTA --certificado servidor.pem --chave "
    "servidor.key --ca-clientes ca.pem [--schemas PASTA] [--falha ESPEC]... [--prazo-leitura SEG] "
    "[--agora DATA-HORA] [--fora-do-ar UF[,UF]]... [--svc UF[,UF]]\n"
    "     zevuvar-sefaz --gerar-pki PASTA --cnpj CNPJ [--nome NOME]";

const char* const kAjudaSimulador =
    "\n"
    "Autoridade SEFAZ de homologação (CT-e 4.00) em 127.0.0.1, para testar sem rede.\n"
    "  --porta N          porta em 127.0.0.1; 0 escolhe uma livre (uma porta em uso é recusada)\n"
    "  --dados PASTA      o que a autoridade autorizou e registrou; várias execuções na mesma\n"
    "                     pasta são uma só autoridade\n"
    "  --certificado, --chave  certificado (PEM, cadeia em seguida) e chave do servidor\n"
    "  --ca-clientes ARQ  CA(s) que emitem os certificados dos clientes\n"
    "  --schemas PASTA    XSD oficiais (padrão: Schemas ao lado do executável)\n"
    "  --falha ESPEC      [servico:]tipo[=valor][*vezes], por exemplo recepcao:rejeitar=215,\n"
    "                     atrasar=3000, status:http500*1, consulta:desconectar, evento:latin1\n"
    "  --prazo-leitura SEG  segundos para o cliente enviar o handshake e os cabeçalhos, de\n"
    "                     novo para o corpo e para começar o pedido seguinte na mesma conexão\n"
    "                     (padrão 10); depois a conexão é encerrada\n"
    "  --agora DATA-HORA  o relógio da autoridade parte desse instante e segue dali, por exemplo\n"
    "                     2027-02-01T10:00:00-03:00 (padrão: o relógio da máquina)\n"
    "  --fora-do-ar UF,.. a autoridade própria dessas UF fora do ar: recepção, consulta e\n"
    "                     eventos sem resposta, status 108\n"
    "  --svc UF,..        SVC ativada para essas UF (SVC-RS: AP, MS, MT, PE, RR, SP; SVC-SP:\n"
    "                     as demais); PASTA/contingencia.ini ([Contingencia] ForaDoAr=, SVC=)\n"
    "                     troca as duas listas enquanto o simulador roda\n"
    "  --gerar-pki PASTA  grava uma PKI de teste e sai: ca-bundle.pem (a CA, para os dois lados),\n"
    "                     servidor.pem e servidor.key (este simulador) e CNPJ.pfx, um A1 do\n"
    "                     --cnpj dado (numérico ou alfanumérico), senha de $ZEVUVAR_CERT_SENHA\n"
    "                     (1234 quando não definida); --nome dá a razão social do A1\n"
    "  --help             esta ajuda\n"
    "Pronto, escreve \"escutando em https://127.0.0.1:PORTA\"; SIGTERM encerra.\n";

namespace {

// Every refusal ends with the usage text, so main only has to print what() to show both.
[[noreturn]] void Recusar(const std::string& motivo) {
  throw Erro(motivo + "\n" + kUsoSimulador);
}

int LerPorta(const std::string& texto) {
  int porta = -1;
  const char* fim = texto.data() + texto.size();
  // from_chars takes no sign, spaces or trailing text. "80x" stops before 'x' and fails the ptr
  // check, and "70000" parses but fails the range. Too many digits give result_out_of_range.
  const auto r = std::from_chars(texto.data(), fim, porta);
  if (r.ec != std::errc() || r.ptr != fim || porta < 0 || porta > 65535) {
    Recusar("Porta inválida: " + texto);
  }
  return porta;
}

}  // namespace

OpcoesSimulador LerOpcoes(const std::vector<std::string>& argumentos) {
  OpcoesSimulador o;
  // Help is looked for before any pair is read, so --help wins even beside options that would be
  // refused.
  for (const std::string& a : argumentos)
    if (a == "--help" || a == "-h" || a == "--ajuda") {
      o.ajuda = true;
      return o;
    }
  std::string porta, prazo, agora;
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    const std::string& nome = argumentos[i];
    // Every option takes a value, so a trailing name such as "--porta" on its own is refused here.
    if (i + 1 >= argumentos.size()) Recusar("Falta o valor de " + nome);
    const std::string& valor = argumentos[++i];
    std::string* destino = nome == "--porta"           ? &porta
                           : nome == "--dados"         ? &o.dados
                           : nome == "--certificado"   ? &o.certificado
                           : nome == "--chave"         ? &o.chave
                           : nome == "--ca-clientes"   ? &o.caClientes
                           : nome == "--schemas"       ? &o.schemas
                           : nome == "--prazo-leitura" ? &prazo
                           : nome == "--agora"         ? &agora
                           : nome == "--gerar-pki"     ? &o.gerarPki
                           : nome == "--cnpj"          ? &o.cnpj
                           : nome == "--nome"          ? &o.nome
                                                       : nullptr;
    // List options may repeat and bypass the repeat and empty-value checks below.
    if (nome == "--falha" || nome == "--fora-do-ar" || nome == "--svc") {
      (nome == "--falha" ? o.falhas : nome == "--svc" ? o.svc : o.foraDoAr).push_back(valor);
      continue;
    }
    if (!destino) Recusar("Opção desconhecida: " + nome);
    // A filled slot means the option is repeated. This works only because empty values are
    // refused, so a slot that was set is never empty.
    if (!destino->empty()) Recusar("Opção repetida: " + nome);
    if (valor.empty()) Recusar("Valor vazio em " + nome);
    *destino = valor;
  }
  if (!o.gerarPki.empty()) {
    if (o.cnpj.empty()) Recusar("--gerar-pki pede --cnpj");
    // Only the options tested here are refused together with --gerar-pki.
    if (!porta.empty() || !o.dados.empty() || !o.certificado.empty() || !o.chave.empty() ||
        !o.caClientes.empty() || !o.schemas.empty() || !prazo.empty() || !agora.empty() ||
        !o.falhas.empty())
      Recusar("--gerar-pki não se combina com as opções do servidor");
    return o;
  }
  // In server mode cnpj and nome are an error rather than silently ignored.
  if (!o.cnpj.empty() || !o.nome.empty()) Recusar("--cnpj e --nome só valem com --gerar-pki");
  if (porta.empty() || o.dados.empty() || o.certificado.empty() || o.chave.empty() ||
      o.caClientes.empty()) {
    Recusar("Faltam opções obrigatórias");
  }
  // A port of 0 passes here and means any free port.
  o.porta = LerPorta(porta);
  if (!prazo.empty()) {
    const char* fim = prazo.data() + prazo.size();
    const auto r = std::from_chars(prazo.data(), fim, o.prazoLeitura);
    // The accepted range is 1 to 3600 seconds. Without the option the default of 10 stays.
    if (r.ec != std::errc() || r.ptr != fim || o.prazoLeitura < 1 || o.prazoLeitura > 3600)
      Recusar("Prazo de leitura inválido: " + prazo);
  }
  if (!agora.empty()) {
    // InstanteDe yields an empty optional for text it cannot read, and that is refused here.
    o.agora = InstanteDe(agora);
    if (!o.agora) Recusar("Data-hora inválida em --agora: " + agora);
  }
  return o;
}

}  // namespace zv::sim
