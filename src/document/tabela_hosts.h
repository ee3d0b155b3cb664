#pragma once
// Hosts of the tax authorities: the web-service hosts of each authoriser and registry, and the
// QR-code consultation pages printed on the DACTE. The built-in values are the authorities' real
// hosts; `webservices.ini` beside the executable overrides them without a rebuild:
//
//   [Geral]       Todos=...            replaces every authoriser and registry host (not QR pages)
//   [SVRS] [MS] [MT] [MG] [PR] [SP] [CadastroRS] [CadastroMT] [CadastroMS]
//                 Producao=...  Homologacao=...
//   [QRCode]      <state code>Producao=...  <state code>Homologacao=...   e.g. 35Producao=
//
// A value is scheme://host[:port]; "https://" is put in front when the scheme is left out, a
// trailing "/" and anything after the first blank or ";" (an inline comment) are dropped, and an
// empty value keeps the built-in one. Hosts come back without a final "/".
#include <map>
#include <string>

#include "document/conversao.h"

namespace zv {

class TArquivoIni;

class TabelaHosts {
 public:
  // The built-in hosts only.
  TabelaHosts();
  // Applies the overrides of an INI file (see above).
  void AplicarIni(const TArquivoIni& ini);

  // Host of an authoriser or registry ("SVRS", "MS", "MT", "MG", "PR", "SP", "CadastroRS",
  // "CadastroMT", "CadastroMS"; letter case ignored); empty for an unknown name or where the
  // authority has no host (CadastroMS in production).
  std::string Autorizador(const std::string& autorizador, TpcnTipoAmbiente ambiente) const;
  // Host of the QR-code page for the state, empty for a state without a page.
  std::string QRCode(int cUF, TpcnTipoAmbiente ambiente) const;

  // The table of this process: built-ins plus `webservices.ini` beside the executable, read
  // once, on first use.
  static const TabelaHosts& DoProcesso();
  // Replaces the process table by built-ins plus the given INI file (an absent file leaves the
  // built-ins); for tests and tools that keep their host files elsewhere.
  static void CarregarDoProcesso(const std::string& caminhoIni);

 private:
  struct Par {
    std::string producao, homologacao;
  };
  std::map<std::string, Par> autorizadores_;  // key upper-cased
  std::map<int, Par> qrCode_;
};

std::string HostQRCode(int cUF, TpcnTipoAmbiente ambiente);
// The QR-code page address: the state's host followed by its page path
// ("https://nfe.fazenda.sp.gov.br/CTeConsulta/qrCode"); empty for a state without a page.
std::string EnderecoQRCode(int cUF, TpcnTipoAmbiente ambiente);

}  // namespace zv
