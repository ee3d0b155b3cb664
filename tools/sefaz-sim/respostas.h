#pragma once
// The answers of the simulated authority: the result XML of each service (valid against the
// official answer schemas) and the SOAP envelopes around them.
#include <ctime>
#include <string>
#include <vector>

#include "base_simulada.h"
#include "servicos.h"

namespace zv::sim {

// verAplic of every answer.
inline constexpr const char* kVersaoAplicativo = "ZVSIM-4.00";

// "AAAA-MM-DDThh:mm:ss-03:00": Brasília time, as the authorities stamp their answers.
std::string DataHoraSefaz(std::time_t instante);

// The infProt of an authorisation (or of a rejection that names the key).
struct Protocolo {
  std::string tpAmb, chCTe, dhRecbto, nProt, digVal, xMotivo;
  int cStat = 0;
};
std::string XmlProtCTe(const Protocolo& p);
// Reads a protCTe back (as stored); false when it is not one.
bool LerProtocolo(const std::string& protCTe, Protocolo& p);

std::string XmlRetConsStatServ(const std::string& tpAmb, int cStat, const std::string& xMotivo,
                               const std::string& cUF, const std::string& dhRecbto, int tMed);
std::string XmlRetCTe(const std::string& tpAmb, const std::string& cUF, int cStat,
                      const std::string& xMotivo, const std::string& protCTe = "");
// For a found CT-e: its protocol and its events (procEventoCTe texts), each event wrapped in
// the procEventoCTe group the answer schema declares around it.
std::string XmlRetConsSitCTe(const std::string& tpAmb, int cStat, const std::string& xMotivo,
                             const std::string& cUF, const std::string& protCTe = "",
                             const std::vector<std::string>& procEventos = {});

// The infEvento of an event answer; the registration fields go out only with nProt.
struct RetornoEvento {
  std::string tpAmb, cOrgao, xMotivo, chCTe, tpEvento, xEvento, nSeqEvento, dhRegEvento, nProt;
  int cStat = 0;
};
std::string XmlRetEventoCTe(const RetornoEvento& r);
bool LerRetornoEvento(const std::string& texto, RetornoEvento& r);
// The processed event: the signed event followed by its answer.
std::string XmlProcEventoCTe(const std::string& eventoCTe, const std::string& retEventoCTe);

struct RetornoCadastro {
  int cStat = 0;
  std::string xMotivo, UF, IE, CNPJ, CPF, dhCons, cUF;
  std::vector<Contribuinte> infCad;
};
std::string XmlRetConsCad(const RetornoCadastro& r);

// The result XML inside the service's result element and SOAP envelope (1.2, or 1.1 for the
// registry query), with an XML declaration.
std::string EnvelopeResposta(Servico servico, const std::string& resultado);
// A SOAP fault (answered with HTTP 500), in the envelope version of the service: the client's
// fault (a request that is no envelope of the service) or the server's.
std::string EnvelopeFalha(Servico servico, const std::string& motivo, bool culpaDoCliente);

}  // namespace zv::sim
