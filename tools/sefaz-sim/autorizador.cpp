#include "autorizador.h"

#include <cstdio>

#include "contingencia.h"
#include "documento_xml.h"
#include "platform/texto.h"
#include "rejeicao.h"
#include "respostas.h"

namespace zv::sim {

namespace {

const char* const kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
const char* const kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

struct FalhaDoEnvelope {
  std::string motivo;
};

std::string SemAspas(std::string texto) {
  texto = Trim(texto);
  if (texto.size() >= 2 && texto.front() == '"' && texto.back() == '"') {
    texto = texto.substr(1, texto.size() - 2);
  }
  return texto;
}

// The media type and its "action" parameter, when present.
void LerTipoConteudo(const std::string& cabecalho, std::string& tipo, std::string& acao) {
  const auto pontoVirgula = cabecalho.find(';');
  tipo = Minusculas(Trim(cabecalho.substr(0, pontoVirgula)));
  acao.clear();
  std::string::size_type pos = pontoVirgula;
  while (pos != std::string::npos) {
    const auto proximo = cabecalho.find(';', pos + 1);
    const std::string parametro = Trim(cabecalho.substr(pos + 1, proximo - pos - 1));
    if (IguaisSemCaixa(parametro.substr(0, 7), "action=")) acao = SemAspas(parametro.substr(7));
    pos = proximo;
  }
}

// Checks what a web-service stack checks before the service sees the message: media type,
// SOAP action, envelope version, and the body element of the service. Returns that element.
xmlNodePtr ElementoDoCorpo(const Requisicao& r, const DocumentoXml& envelope) {
  const Servico s = r.destino.servico;
  std::string tipo, acaoNoTipo;
  LerTipoConteudo(r.tipoConteudo, tipo, acaoNoTipo);
  // The registry query is SOAP 1.1, but its clients send the SOAP 1.2 media type as well.
  const bool tipoAceito = tipo == "application/soap+xml" || (UsaSoap11(s) && tipo == "text/xml");
  if (!tipoAceito) throw FalhaDoEnvelope{"Tipo de conteúdo não suportado: " + r.tipoConteudo};
  const std::string esperada = AcaoSoap(s);
  for (const std::string& acao : {acaoNoTipo, SemAspas(r.acaoSoap)}) {
    if (!acao.empty() && acao != esperada) {
      throw FalhaDoEnvelope{"Ação SOAP desconhecida: " + acao};
    }
  }
  if (!envelope) throw FalhaDoEnvelope{"Envelope SOAP mal formado"};
  xmlNodePtr raiz = Raiz(envelope);
  const std::string versao = UsaSoap11(s) ? kSoap11 : kSoap12;
  if (!NomeDoElemento(raiz, "Envelope") || NamespaceDe(raiz) != versao) {
    throw FalhaDoEnvelope{"Esperado um envelope SOAP " + std::string(UsaSoap11(s) ? "1.1" : "1.2")};
  }
  xmlNodePtr corpo = Filho(raiz, "Body");
  xmlNodePtr elemento = PrimeiroFilhoElemento(corpo);
  if (!corpo || NamespaceDe(corpo) != versao || !NomeDoElemento(elemento, ElementoDados(s)) ||
      NamespaceDe(elemento) != NamespaceDoServico(s)) {
    throw FalhaDoEnvelope{"O corpo do envelope não traz " + ElementoDados(s) + " de " +
                          NamespaceDoServico(s)};
  }
  return elemento;
}

}  // namespace

void Autorizador::ConferirAssinatura(const std::string& xml, const std::string& id) const {
  std::string motivo;
  switch (validacao_.VerificarAssinatura(xml, id, motivo)) {
    case ResultadoAssinatura::Valida:
      return;
    case ResultadoAssinatura::ForaDoPadrao:
      Rejeitar(csAssinaturaDiferePadrao, "[" + motivo + "]");
    case ResultadoAssinatura::CertificadoInvalido:
      Rejeitar(csCertificadoAssinaturaInvalido, "[" + motivo + "]");
    case ResultadoAssinatura::DifereDoCalculado:
      Rejeitar(csAssinaturaDifereCalculado);
  }
}

Resposta Autorizador::Atender(const Requisicao& r) {
  const Servico s = r.destino.servico;
  Resposta resposta;
  resposta.tipoConteudo =
      UsaSoap11(s) ? "text/xml; charset=utf-8" : "application/soap+xml; charset=utf-8";
  try {
    if (!Utf8Valido(r.corpo)) throw FalhaDoEnvelope{"Envelope com codificação diferente de UTF-8"};
    const DocumentoXml envelope = LerXml(r.corpo);
    xmlNodePtr dados = ElementoDoCorpo(r, envelope);
    std::string resultado;
    switch (s) {
      case Servico::Status:
        resultado = Status(r, dados);
        break;
      case Servico::Recepcao:
        resultado = Recepcao(r, dados);
        break;
      case Servico::Consulta:
        resultado = Consulta(r, dados);
        break;
      case Servico::Evento:
        resultado = Evento(r, dados);
        break;
      case Servico::Cadastro:
        resultado = Cadastro(r, dados);
        break;
      case Servico::Nenhum:
        break;
    }
    resposta.corpo = EnvelopeResposta(s, resultado);
  } catch (const SemResposta&) {
    resposta.semResposta = true;
  } catch (const FalhaDoEnvelope& f) {
    resposta.status = 500;
    resposta.corpo = EnvelopeFalha(s, f.motivo, true);
  }
  return resposta;
}

}  // namespace zv::sim
