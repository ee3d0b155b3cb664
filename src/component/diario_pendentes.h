#pragma once
// The journal of CT-e sent without a final answer yet ("pendentes de retorno"), and of CT-e
// issued in contingency that still have to reach the state's authority. One small file per key
// in a folder beside the stored files, each written whole by the atomic writer: a kill at any
// instant leaves every record readable, and parallel runs never write over each other's records.
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace zv {

inline constexpr const char* kSituacaoEnviado = "enviado";
inline constexpr const char* kSituacaoEPEC = "epec";

struct TRegistroPendente {
  std::string chave;
  // When the CT-e was sent (or its EPEC registered), seconds since the epoch.
  std::time_t enviadoEm = 0;
  // "enviado": sent, no final answer yet; "epec": EPEC registered, the CT-e still to be sent.
  std::string situacao = kSituacaoEnviado;
  // What identifies the freight (parties, value, documents), to find it issued again.
  std::string frete;
  // The key of a CT-e that later carried the same freight in contingency.
  std::string substituto;

  // The key's emission form digit ('1' normal, '4' EPEC, '7'/'8' SVC).
  char tpEmis() const { return chave.size() == 44 ? chave[34] : ' '; }
  // UF, issuer, model, series and number: the same whatever the emission form.
  std::string ChaveNatural() const;
};

class TDiarioPendentes {
 public:
  // `pasta` is the journal's folder (created on the first record).
  explicit TDiarioPendentes(std::string pasta);

  // Writes (or rewrites) the record of its key.
  void Registrar(const TRegistroPendente& r) const;
  // The final answer arrived: the record goes. No record is no error.
  void Remover(const std::string& chave) const;
  // Every readable record, oldest first.
  std::vector<TRegistroPendente> Listar() const;
  std::optional<TRegistroPendente> Ler(const std::string& chave) const;

  // What identifies the freight of a signed CT-e: the parties, the service value and the
  // documents carried.
  static std::string IdentificarFrete(const std::string& xmlCTe);

  const std::string& Pasta() const { return pasta_; }

 private:
  std::string Arquivo(const std::string& chave) const;
  std::string pasta_;
};

}  // namespace zv
