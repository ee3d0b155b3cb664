// What the authority would refuse for certain is refused before the CT-e is signed, naming the
// field: sections the layout requires, CNPJ/CPF and NF-e key check digits, municipality codes of
// another state than the UF beside them. The component has no certificate at all: reaching the
// signature would fail on that instead.
#include <gtest/gtest.h>

#include <algorithm>

#include "component/zevu_cte.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "support/test_support.h"
#include "txtimport/destino_conhecimentos.h"
#include "txtimport/linhas_txt.h"

using namespace zv;

namespace {

std::string Exemplo() {
  return zvtest::LerTexto(zvtest::PastaFonte() + "/tests/fixtures/txt/cte_rodoviario.txt");
}

// The text without its line that starts with `inicio` (line end included).
std::string SemLinha(const std::string& texto, const std::string& inicio) {
  const std::size_t p = texto.find("\n" + inicio);
  EXPECT_NE(p, std::string::npos) << inicio;
  if (p == std::string::npos) return texto;
  return texto.substr(0, p) + texto.substr(texto.find('\n', p + 1));
}

std::string Trocar(const std::string& texto, const std::string& de, const std::string& para) {
  EXPECT_NE(texto.find(de), std::string::npos) << de;
  return SubstituirPrimeiro(texto, de, para);
}

// The message that ends the import or the generation; empty when both pass.
std::string Recusa(const std::string& txt) {
  zvtest::PastaTemporaria pasta;
  TZevuCTe componente("11222333000181");
  componente.Configuracoes.Certificados.Caminho = pasta.Arquivo("sem-certificados");
  const std::string arquivo = pasta.Arquivo("cte.txt");
  zvtest::GravarTexto(arquivo, txt);
  try {
    ImportarTXT(arquivo, componente.Conhecimentos);
    componente.Conhecimentos.GerarCTe();
  } catch (const Erro& e) {
    return e.what();
  }
  return "";
}

constexpr const char* kSituacoesICMS =
    "IMP (situação do ICMS: IMP.ICMS00, IMP.ICMS20, IMP.ICMS45, IMP.ICMS60, IMP.ICMS90, "
    "IMP.ICMSOUTRAUF ou IMP.ICMSSN)";

std::string SemSecao(const std::string& secao) {
  return std::string("O CT-e iniciado na linha 1 não tem a seção ") + secao +
         ", exigida pelo leiaute";
}

TEST(RecusaAntesDeAssinar, SecoesExigidasEDigitosEMunicipios) {
  const std::string txt = Exemplo();
  const struct Caso {
    std::string nome, txt, mensagem;
  } casos[] = {
      // Without the IBS/CBS lines, whose totals would be refused first against a missing value.
      {"sem VPREST",
       SemLinha(SemLinha(SemLinha(txt, "VPREST|"), "IMP.IBSCBS|"), "IMP.IBSCBS.GIBSCBS|"),
       SemSecao("VPREST")},
      {"sem ICMS", SemLinha(txt, "IMP.ICMS00|"), SemSecao(kSituacoesICMS)},
      {"sem EMIT", Trocar(txt, "EMIT|", "XEMIT|"), SemSecao("EMIT")},
      {"sem tomador", SemLinha(txt, "IDE.TOMA03|"), SemSecao("IDE.TOMA03 (ou IDE.TOMA4)")},
      {"sem carga", Trocar(txt, "INFCTENORM.INFCARGA|", "X|"), SemSecao("INFCTENORM.INFCARGA")},
      {"emitente", Trocar(txt, "EMIT|11222333000181|", "EMIT|11222333000182|"),
       "emit.CNPJ: CNPJ 11222333000182 com dígito verificador inválido"},
      {"remetente", Trocar(txt, "REM|61741596000175|", "REM|61741596000176|"),
       "rem.CNPJCPF: CNPJ 61741596000176 com dígito verificador inválido"},
      {"remetente alfanumérico", Trocar(txt, "REM|61741596000175|", "REM|0X0J92JY000169|"),
       "rem.CNPJCPF: CNPJ 0X0J92JY000169 com dígito verificador inválido"},
      {"expedidor", Trocar(txt, "EXPED|04823157000330|", "EXPED|04823157000331|"),
       "Exped.CNPJCPF: CNPJ 04823157000331 com dígito verificador inválido"},
      {"recebedor CPF", Trocar(txt, "RECEB|30945781000158|", "RECEB|52998224726|"),
       "Receb.CNPJCPF: CPF 52998224726 com dígito verificador inválido"},
      {"destinatário", Trocar(txt, "DEST|27384916000149|", "DEST|27.384.916/0001-48|"),
       "Dest.CNPJCPF: CNPJ 27384916000148 com dígito verificador inválido"},
      {"tamanho", Trocar(txt, "DEST|27384916000149|", "DEST|2738491600014|"),
       "Dest.CNPJCPF: CNPJ/CPF 2738491600014 deve ter 14 (CNPJ) ou 11 (CPF) caracteres"},
      {"autorizado", Trocar(txt, "AUTXML|08371529000123", "AUTXML|08371529000124"),
       "autXML.CNPJCPF: CNPJ 08371529000124 com dígito verificador inválido"},
      {"chave de NF-e",
       Trocar(txt, "35261261741596000175550010000458721719203646",
              "35261261741596000175550010000458721719203647"),
       "Rem.InfNFE.chave: dígito verificador inválido (informado 7, calculado "
       "6) [35261261741596000175550010000458721719203647]"},
      {"município do remetente", Trocar(txt, "|03105000|SP|", "|03105000|RJ|"),
       "rem.EnderReme.cMun: o município 3550308 não pertence à UF RJ (código IBGE da UF 33)"},
      {"município do emitente", Trocar(txt, "|13060904|SP|", "|13060904|MG|"),
       "emit.EnderEmit.cMun: o município 3509502 não pertence à UF MG (código IBGE da UF 31)"},
      {"início da prestação", Trocar(txt, "|3534401|OSASCO|SP|", "|3534401|OSASCO|PR|"),
       "ide.cMunIni: o município 3534401 não pertence à UF PR (código IBGE da UF 41)"},
      {"fim da prestação",
       Trocar(txt, "|3301702|DUQUE DE CAXIAS|RJ|1|", "|3301702|DUQUE DE CAXIAS|SP|1|"),
       "ide.cMunFim: o município 3301702 não pertence à UF SP (código IBGE da UF 35)"},
      {"UF desconhecida", Trocar(txt, "|25085000|RJ|", "|25085000|XX|"),
       "receb.enderReceb.cMun: o município 3301702 não pertence à UF XX (UF inválida)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Recusa(c.txt), c.mensagem);
  }
}

TEST(RecusaAntesDeAssinar, SecaoAusenteNomeiaOCTeDaLinha) {
  // The second CT-e of the file lacks its ICMS situation.
  const std::string txt = Exemplo();
  const std::string segundo = SemLinha(txt, "IMP.ICMS00|");
  const std::size_t linhas = static_cast<std::size_t>(std::count(txt.begin(), txt.end(), '\n'));
  EXPECT_EQ(Recusa(txt + segundo), "O CT-e iniciado na linha " + std::to_string(linhas + 1) +
                                       " não tem a seção " + kSituacoesICMS +
                                       ", exigida pelo leiaute");
  // A complement needs the complemented key instead of the cargo.
  const std::string complemento = Trocar(txt, "|8|2|0|0|ERP FRETE", "|8|2|1|0|ERP FRETE");
  EXPECT_EQ(Recusa(complemento), SemSecao("INFCTECOMP"));
  // Read only to be looked at, a partial description is no fault.
  zvtest::DestinoMemoria destino;
  EXPECT_NO_THROW(ImportarTextoTXT(zvtest::kIde + "\n", destino));
}

}  // namespace
