#pragma once
// Run-wide state of one command: what the configuration and the options set, the CT-e component,
// and the command line.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contingencia_conf.h"
#include "component/zevu_cte.h"
#include "platform/relogio.h"
#include "printing/cte_report.h"

namespace zv {

// Pause between two attempts to reach the mail server.
inline constexpr std::chrono::milliseconds kPausaEntreTentativasEmail{100};

struct TConfEmail {
  std::string Nome, Host, Port, User, Email, Pass, Assunto, Mensagem, Destinatarios;
  bool SSL = false;
  bool TLS = true;
  // The pause after a connection failure before the next attempt (not a setting; tests shorten
  // it).
  std::chrono::milliseconds PausaEntreTentativas{kPausaEntreTentativasEmail};
};

struct TConfEmitente {
  std::string CNPJ, IE, RazaoSocial, Fantasia, Fone, CEP, Logradouro, Numero, Complemento, Bairro,
      CodCidade, Cidade, UF;
};

struct TConfCIOT {
  std::string ArqDLL, PathSalvar, PathSalvarPDF;
};

// The options of the command line ("-AS", "-EMAIL", "-ABRIRPDF="), taken out of the arguments.
struct TOpcoesLinha {
  std::optional<std::string> ArquivoSaida;
  std::optional<std::string> Emails;
  char AbrirPDF = 0;  // 'S', 'N' or none
};

struct TExecucao {
  // argumentos[0] is the program, argumentos[1] the command word as typed, the rest the
  // positional arguments once SepararOpcoes has taken the options out.
  std::vector<std::string> argumentos;
  TOpcoesLinha Opcoes;
  // The command-line argument `n` (1 = the command word), empty when absent.
  std::string Argumento(std::size_t n) const {
    return n < argumentos.size() ? argumentos[n] : std::string();
  }

  // Where every moment of the run comes from (lines, file names, events); tests fix it.
  TRelogio Relogio;
  std::unique_ptr<TZevuCTe> componente;
  // The DACTE data module: created on first need, kept until the end of the run.
  std::unique_ptr<TdmCTeReport> relatorio;
  TdmCTeReport& Relatorio() {
    if (!relatorio) relatorio = std::make_unique<TdmCTeReport>();
    return *relatorio;
  }
  std::string ArquivoSaida;
  std::string EmailsComando;
  std::string ArquivoLog;
  std::string ArquivoSaidaPadrao;
  std::string Sistema;
  std::string LogoMarca;
  std::string RavDACTE;
  std::string RavDACCE;
  bool GerarErroSeDVErrado = true;
  TConfEmitente Emitente;
  TConfEmail Email;
  TConfCIOT CIOT;
  TConfContingencia Contingencia;
};

}  // namespace zv
