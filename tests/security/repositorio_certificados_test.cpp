// The folder certificate store, the signing certificate lookup and the validity check, on the
// test PKI's real PKCS#12 files.
#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/arquivos.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "security/apoio_seguranca.h"
#include "security/certificado.h"
#include "security/localizar_certificado.h"
#include "security/repositorio_pasta.h"
#include "security/validade_certificado.h"
#include "support/pki.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using zvtest::Pki;

namespace {

// A store folder holding copies of the named PKI files.
class Loja {
 public:
  // Each name is copied from the PKI as "<name>.pfx" into the loja's own temporary folder, so a
  // test can damage or add files without touching the PKI's originals.
  explicit Loja(std::initializer_list<const char*> nomes) {
    for (const char* n : nomes) Adicionar(n);
  }
  void Adicionar(const std::string& nome) {
    // Default copy options make fs::copy_file fail when the target already exists, so adding the
    // same name twice throws instead of overwriting.
    fs::copy_file(Pki().Pfx(nome), pasta_.Arquivo(nome + ".pfx"));
  }
  const std::string& Pasta() const { return pasta_.Caminho(); }
  std::string Arquivo(const std::string& nome) const { return pasta_.Arquivo(nome); }
  // Each call builds a separate repository over the same folder; the caching test below relies on
  // this.
  zv::TRepositorioPasta Repositorio(const std::string& senha) const {
    return zv::TRepositorioPasta({Pasta(), senha});
  }

 private:
  zvtest::PastaTemporaria pasta_;
};

// Sets (or clears, with nullopt) an environment variable for the life of the object.
class VariavelAmbiente {
 public:
  // The old value is saved before any change so that the destructor can put it back. A variable
  // that was unset at construction is unset again afterwards, not left set to an empty string.
  VariavelAmbiente(const char* nome, std::optional<std::string> valor) : nome_(nome) {
    // The text from getenv is copied into the optional because a later setenv may invalidate that
    // pointer.
    if (const char* v = std::getenv(nome)) anterior_ = v;
    if (valor) {
      setenv(nome, valor->c_str(), 1);
    } else {
      unsetenv(nome);
    }
  }
  ~VariavelAmbiente() {
    if (anterior_) {
      setenv(nome_, anterior_->c_str(), 1);
    } else {
      unsetenv(nome_);
    }
  }

 private:
  // Only the caller's pointer is kept, so the name must outlive the object; the string literals
  // used here do.
  const char* nome_;
  std::optional<std::string> anterior_;
};

}  // namespace

TEST(CertificadoPkcs12, ExposesWhatSigningAndTlsRead) {
  Loja loja{"empresa"};
  auto repo = loja.Repositorio(Pki().senha);
  const auto certs = repo.Certificados();
  ASSERT_EQ(certs.size(), 1u);
  const zv::TCertificado& c = *certs[0];
  EXPECT_EQ(c.NumeroSerie(), Pki().Serial("empresa"));
  // rfind with position 0 is a starts-with check: CN comes first in the subject, and the other
  // attributes follow after ", ".
  EXPECT_EQ(c.SubjectName().rfind("CN=EMPRESA TESTE LTDA:11222333000181, ", 0), 0u)
      << c.SubjectName();
  EXPECT_NE(c.IssuerName().find("CN=AC Intermediaria de Teste"), std::string::npos);
  ASSERT_NE(c.ChavePrivada(), nullptr);
  // OpenSSL returns 1 only when the private key matches the certificate's public key.
  EXPECT_EQ(X509_check_private_key(c.Certificado(), c.ChavePrivada()), 1);
  // The chain holds the intermediate CA alone, and its PEM is the PKI's file byte for byte.
  ASSERT_EQ(c.Cadeia().size(), 1u);
  EXPECT_EQ(c.CadeiaPEM(), zvtest::LerTexto(Pki().caIntermediaria));
  // The PEM and Base64 forms are the same certificate the PKI wrote.
  EXPECT_EQ(c.CertificadoPEM(), zvtest::LerTexto(Pki().CertificadoPem("empresa")));
  // The Base64 form is one unbroken line, unlike the PEM form.
  EXPECT_EQ(c.CertificadoBase64().find('\n'), std::string::npos);
  EXPECT_GT(c.CertificadoDER().size(), 500u);
  // Dates are in days, since a tolerance of one second below is 1.0/86400. The certificate must
  // therefore stay valid for more than a year from now and already be valid.
  EXPECT_GT(c.ValidoAte(), zv::Agora() + 365);
  EXPECT_LT(c.ValidoDe(), zv::Agora());
}

// The MAC is checked by the parse itself: the right password opens files of older exporters
// (RC2, decrypted once the legacy provider is loaded) and files without a password; any other
// password is told apart from damage by its own message.
TEST(CertificadoPkcs12, PasswordCheckedOnceForEveryKindOfFile) {
  // Every failing case expects the same wrong-password text, whichever kind of file is involved.
  // This includes an empty password on a protected file and any password on a file that has none.
  const struct {
    const char* arquivo;
    std::string senha;
    bool abre;
  } casos[] = {
      {"empresa", Pki().senha, true},        {"empresa", "", false},
      {"empresa", "outra", false},           {"empresa-legado", Pki().senha, true},
      {"empresa-legado", "outra", false},    {"empresa-sem-senha", "", true},
      {"empresa-sem-senha", "outra", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.arquivo) + " / '" + c.senha + "'");
    const std::string dados = zvtest::LerTexto(Pki().Pfx(c.arquivo));
    if (c.abre) {
      // The third argument is the name that the error message shows for the file.
      const zv::CertificadoPtr cert = zv::TCertificado::DePkcs12(dados, c.senha, c.arquivo);
      ASSERT_NE(cert, nullptr);
      EXPECT_EQ(cert->NumeroSerie(), Pki().Serial("empresa"));
      EXPECT_EQ(X509_check_private_key(cert->Certificado(), cert->ChavePrivada()), 1);
    } else {
      EXPECT_EQ(zvtest::MensagemDe([&] { zv::TCertificado::DePkcs12(dados, c.senha, c.arquivo); }),
                std::string("Senha incorreta para o certificado digital: ") + c.arquivo);
    }
  }
}

TEST(CertificadoPkcs12, ExpiredCertificateEndOfValidityInLocalTime) {
  Loja loja{"expirado"};
  auto repo = loja.Repositorio(Pki().senha);
  const auto certs = repo.Certificados();
  ASSERT_EQ(certs.size(), 1u);
  // Valid until 2021-01-01 00:00:00 UTC.
  std::tm utc{};
  // tm_year counts from 1900 and tm_mon from 0, so these fields mean 1 January 2021. timegm reads
  // them as UTC, and localtime_r turns the result into the machine's wall clock. West of UTC, for
  // example, the expected value falls on the evening of 31 December 2020.
  utc.tm_year = 121;
  utc.tm_mon = 0;
  utc.tm_mday = 1;
  const std::time_t t = timegm(&utc);
  std::tm local{};
  localtime_r(&t, &local);
  zv::PartesDataHora p;
  p.ano = local.tm_year + 1900;
  p.mes = local.tm_mon + 1;
  p.dia = local.tm_mday;
  p.hora = local.tm_hour;
  p.minuto = local.tm_min;
  // The tolerance is one second expressed in days.
  EXPECT_NEAR(certs[0]->ValidoAte(), zv::CodificarDataHora(p), 1.0 / 86400);
}

TEST(RepositorioPasta, EachFileIsOpenedOncePerProcess) {
  Loja loja{"empresa", "filial"};
  auto a = loja.Repositorio(Pki().senha);
  auto b = loja.Repositorio(Pki().senha);
  const auto ca = a.Certificados();
  const auto cb = b.Certificados();
  ASSERT_EQ(ca.size(), 2u);
  ASSERT_EQ(cb.size(), 2u);
  // The two repositories are separate objects, so equal pointers show that both hand out the same
  // parsed certificates instead of opening each file again. The index-by-index match also needs
  // both listings to come in the same order.
  EXPECT_EQ(ca[0].get(), cb[0].get());
  EXPECT_EQ(ca[1].get(), cb[1].get());
}

TEST(RepositorioPasta, WrongPasswordCorruptFileAndEmptyStoreAreToldApart) {
  {
    Loja loja{"empresa"};
    auto repo = loja.Repositorio("senha-errada-xyz");
    const std::string m =
        zvtest::MensagemDe([&] { zv::LocalizarCertificado("", "11222333000181", repo); });
    EXPECT_EQ(m, "Senha incorreta para o certificado digital: " + loja.Arquivo("empresa.pfx"));
  }
  {
    Loja loja{};
    // Both a file that is not PKCS#12 at all and a real file cut to half its size must count as
    // corrupt, and the .p12 extension is read as well as .pfx.
    zvtest::GravarTexto(loja.Arquivo("lixo.pfx"), "isto nao e um PKCS#12");
    const std::string inteiro = zvtest::LerTexto(Pki().Pfx("filial"));
    zvtest::GravarTexto(loja.Arquivo("truncado.p12"), inteiro.substr(0, inteiro.size() / 2));
    auto repo = loja.Repositorio(Pki().senha);
    const std::string m =
        zvtest::MensagemDe([&] { zv::LocalizarCertificado("", "11222333000181", repo); });
    // Each file named with OpenSSL's reason after it.
    const std::string lixo =
        "Arquivo de certificado digital inválido ou corrompido: " + loja.Arquivo("lixo.pfx") + " (";
    // The opening parenthesis ends each expected prefix because the OpenSSL reason after it
    // varies. The garbage file's failure opens the message, and the truncated file's follows on a
    // new line after "\r\n".
    const std::string truncado = "\r\nArquivo de certificado digital inválido ou corrompido: " +
                                 loja.Arquivo("truncado.p12") + " (";
    EXPECT_EQ(m.rfind(lixo, 0), 0u) << m;
    EXPECT_NE(m.find(truncado), std::string::npos) << m;
  }
  {
    Loja loja{};
    // A folder holding only non-certificate files counts as empty: only .pfx and .p12 files are
    // considered.
    zvtest::GravarTexto(loja.Arquivo("leiame.txt"), "not a certificate");
    auto repo = loja.Repositorio(Pki().senha);
    EXPECT_EQ(zvtest::MensagemDe([&] { zv::LocalizarCertificado("", "11222333000181", repo); }),
              "Nenhum certificado digital (.pfx, .p12) na pasta " + loja.Pasta());
  }
  {
    // A folder that does not exist gets its own message, distinct from an empty one.
    zv::TRepositorioPasta repo({"/nao/existe/certificados", "1234"});
    EXPECT_EQ(zvtest::MensagemDe([&] { zv::LocalizarCertificado("", "11222333000181", repo); }),
              "Pasta de certificados digitais não encontrada: /nao/existe/certificados");
  }
}

TEST(RepositorioPasta, BrokenNeighbourDoesNotHideTheRightCertificate) {
  Loja loja{"filial"};
  zvtest::GravarTexto(loja.Arquivo("a-corrompido.pfx"), "xx");
  auto repo = loja.Repositorio(Pki().senha);
  // The corrupt file sits beside a matching certificate, so the lookup succeeds without throwing.
  // The failure is kept in Falhas instead.
  const auto c = zv::LocalizarCertificado("", "11222333000262", repo);
  EXPECT_EQ(c->NumeroSerie(), Pki().Serial("filial"));
  EXPECT_EQ(repo.Falhas().size(), 1u);
}

struct CasoBusca {
  const char* nome;
  std::vector<const char*> loja;
  // A PKI name is replaced by that certificate's serial before the lookup; "filial-digitado" is
  // rewritten as in the test body.
  std::string serial;  // a PKI name (its serial is used), a literal, or empty
  std::string cnpj;
  const char* esperado;  // PKI name, or nullptr for "not found"
};

// The table's cases are listed in INSTANTIATE_TEST_SUITE_P below.
class LocalizarCertificadoTabela : public ::testing::TestWithParam<CasoBusca> {};

TEST_P(LocalizarCertificadoTabela, FollowsSerialThenCnpjThenCompanyRoot) {
  const CasoBusca& caso = GetParam();
  Loja loja{};
  for (const char* n : caso.loja) loja.Adicionar(n);
  auto repo = loja.Repositorio(Pki().senha);
  std::string serial = caso.serial;
  if (serial == "empresa" || serial == "filial" || serial == "expirado") {
    serial = Pki().Serial(serial);
  } else if (serial == "filial-digitado") {
    // As typed by hand: blanks between byte pairs, lower case.
    const std::string s = zv::Minusculas(Pki().Serial("filial"));
    serial.clear();
    // Each pair of hex digits gets a leading blank. For example, "0a1b" becomes " 0a 1b", leading
    // blank included, which the lookup must normalise.
    for (std::size_t i = 0; i < s.size(); i += 2) serial += " " + s.substr(i, 2);
  }
  if (caso.esperado) {
    const auto c = zv::LocalizarCertificado(serial, caso.cnpj, repo);
    EXPECT_EQ(c->NumeroSerie(), Pki().Serial(caso.esperado));
  } else {
    // A case expecting nullptr must throw the not-found text; only its start is checked, since the
    // cause that follows varies.
    EXPECT_TRUE(zv::ComecaCom(
        zvtest::MensagemDe([&] { zv::LocalizarCertificado(serial, caso.cnpj, repo); }),
        "Certificado Digital nao encontrado! "));
  }
}

// In "OtherBranchUsesCompanyRoot", 11222333000343 matches no certificate exactly, so the branch
// certificate is found through the shared first eight digits. The expired certificate is passed
// over even though it is listed too. The last lambda names each instance after its nome field.
INSTANTIATE_TEST_SUITE_P(
    Casos, LocalizarCertificadoTabela,
    ::testing::Values(
        CasoBusca{
            "SerialWinsOverCnpj", {"empresa", "filial"}, "filial", "11222333000181", "filial"},
        CasoBusca{"SerialTypedWithBlanksAndLowerCase",
                  {"empresa", "filial"},
                  "filial-digitado",
                  "11222333000181",
                  "filial"},
        CasoBusca{"ExpiredSerialFallsBackToCnpj",
                  {"empresa", "expirado", "filial"},
                  "expirado",
                  "11.222.333/0001-81",
                  "empresa"},
        CasoBusca{"UnknownSerialFallsBackToCnpj",
                  {"empresa", "filial"},
                  "0123456789ABCDEF",
                  "11222333000262",
                  "filial"},
        CasoBusca{"NoSerialUsesCnpj", {"empresa", "filial"}, "", "11222333000262", "filial"},
        CasoBusca{
            "OtherBranchUsesCompanyRoot", {"expirado", "filial"}, "", "11222333000343", "filial"},
        CasoBusca{"AlphanumericCnpjTypedWithMaskInLowerCase",
                  {"empresa", "alfanumerico"},
                  "",
                  "12.abc.345/01de-35",
                  "alfanumerico"},
        CasoBusca{"ExpiredOnlyIsNotFound", {"expirado"}, "", "11222333000181", nullptr},
        CasoBusca{"ExpiredSerialOnlyIsNotFound", {"expirado"}, "expirado", "", nullptr},
        CasoBusca{"OtherCompanyIsNotFound", {"empresa", "filial"}, "", "99887766000105", nullptr},
        CasoBusca{"NoSerialNoCnpjIsNotFound", {"empresa"}, "", "", nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ResolverLocalRepositorio, SettingThenEnvironmentThenBesideTheProgram) {
  zvtest::PastaTemporaria pasta;
  const std::string arquivoSenha = pasta.Arquivo("senha.txt");
  zvtest::GravarTexto(arquivoSenha, "segredo do arquivo\r\noutra linha\r\n");
  // Only the owner may read or write the password file; a later test shows that a file readable by
  // others is refused.
  fs::permissions(arquivoSenha, fs::perms::owner_read | fs::perms::owner_write);
  {
    VariavelAmbiente dir("ZEVUVAR_CERTIFICADOS", "/env/certs");
    VariavelAmbiente senha("ZEVUVAR_CERT_SENHA", std::nullopt);
    // The folder setting is trimmed of blanks, and only the password file's first line is used,
    // without its "\r\n".
    auto l = zv::ResolverLocalRepositorio("  /ini/certs ", arquivoSenha);
    EXPECT_EQ(l.pasta, "/ini/certs");
    EXPECT_EQ(l.senha, "segredo do arquivo");
    // With neither setting given, the folder comes from the environment and the password is empty
    // instead of an error.
    l = zv::ResolverLocalRepositorio("", "");
    EXPECT_EQ(l.pasta, "/env/certs");
    EXPECT_EQ(l.senha, "");
  }
  {
    VariavelAmbiente dir("ZEVUVAR_CERTIFICADOS", std::nullopt);
    VariavelAmbiente senha("ZEVUVAR_CERT_SENHA", "segredo do ambiente");
    // The environment password wins over the password file that was also passed. With no folder
    // setting and no variable, the folder falls back to "Certificados" beside the executable.
    const auto l = zv::ResolverLocalRepositorio("", arquivoSenha);
    EXPECT_EQ(l.pasta, zv::PastaDoExecutavel() + "Certificados");
    EXPECT_EQ(l.senha, "segredo do ambiente");
  }
  {
    VariavelAmbiente senha("ZEVUVAR_CERT_SENHA", std::nullopt);
    const std::string m =
        zvtest::MensagemDe([&] { zv::ResolverLocalRepositorio("", pasta.Arquivo("ausente.txt")); });
    EXPECT_EQ(m, "Não foi possível ler o arquivo de senha do certificado digital: " +
                     pasta.Arquivo("ausente.txt"));
  }
}

TEST(LocalizarCertificado, FromSettingsWithPasswordFile) {
  Loja loja{"empresa"};
  zvtest::PastaTemporaria outra;
  // The trailing newline must be dropped for the password to open the file.
  zvtest::GravarTexto(outra.Arquivo("senha"), Pki().senha + "\n");
  fs::permissions(outra.Arquivo("senha"), fs::perms::owner_read | fs::perms::owner_write);
  // The variable is cleared because it would otherwise take precedence over the password file.
  VariavelAmbiente senha("ZEVUVAR_CERT_SENHA", std::nullopt);
  const auto c =
      zv::LocalizarCertificado("", "11222333000181", loja.Pasta(), outra.Arquivo("senha"));
  EXPECT_EQ(c->NumeroSerie(), Pki().Serial("empresa"));
}

TEST(VerificarValidadeCertificado, GivesTheTwoResultTexts) {
  Loja loja{"empresa"};
  auto repo = loja.Repositorio(Pki().senha);
  const zv::CertificadoPtr valido = repo.Certificados().at(0);
  const zv::ProvedorCertificado bom = [&] { return valido; };
  // An empty message means the certificate is usable at the time given.
  EXPECT_EQ(zv::MensagemValidadeCertificado(bom, zv::Agora()), "");
  EXPECT_NO_THROW(zv::VerificarValidadeCertificado(bom));
  // A run after the end of validity (the cached certificate outlived it).
  EXPECT_EQ(
      zvtest::MensagemDe([&] { zv::VerificarValidadeCertificado(bom, valido->ValidoAte() + 1); }),
      "ERR-Certificado encontra-se expirado!");
  const zv::ProvedorCertificado falha = []() -> zv::CertificadoPtr {
    throw zv::Erro("Certificado Digital nao encontrado!");
  };
  // When the provider throws, its message is appended to the fixed text after a blank.
  EXPECT_EQ(zvtest::MensagemDe([&] { zv::VerificarValidadeCertificado(falha); }),
            "ERR-Erro ao buscar a data de expiracao do certificado! Certificado Digital nao "
            "encontrado!");
  const zv::ProvedorCertificado nulo = [] { return zv::CertificadoPtr(); };
  // A null certificate gives the fixed text alone, with nothing after it.
  EXPECT_EQ(zv::MensagemValidadeCertificado(nulo, zv::Agora()),
            "ERR-Erro ao buscar a data de expiracao do certificado!");
}

// What a user sees when the certificate cannot be used: the fixed text, then the cause the
// store knows (which file, which reason, which setting).
TEST(VerificarValidadeCertificado, CadaSituacaoDaLojaAcrescentaSuaCausa) {
  zvtest::PastaTemporaria pasta;
  const std::string senhaBoa = pasta.Arquivo("senha-boa"), senhaErrada = pasta.Arquivo("errada"),
                    senhaAberta = pasta.Arquivo("senha-aberta");
  zvtest::GravarTexto(senhaBoa, Pki().senha + "\n");
  zvtest::GravarTexto(senhaErrada, "nao-e-esta\n");
  zvtest::GravarTexto(senhaAberta, Pki().senha + "\n");
  fs::permissions(senhaBoa, fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(senhaErrada, fs::perms::owner_read | fs::perms::owner_write);
  // This file's 0644 mode is what the last case below expects to be refused.
  fs::permissions(senhaAberta, fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read);
  Loja empresa{"empresa"}, vazia{}, expirado{"expirado"};
  const std::string vencimento = zv::FormatarDataHora(
      "dd/mm/yyyy", expirado.Repositorio(Pki().senha).Certificados().at(0)->ValidoAte());
  const std::string fixo = "ERR-Erro ao buscar a data de expiracao do certificado! ";
  // This suffix follows the folder in the messages, naming the setting that supplied it.
  const std::string origem = " (chave Caminho da seção Certificado)";
  // With the variable cleared, the password file is the only password source in each case, so "no
  // password" really has none.
  VariavelAmbiente semSenha("ZEVUVAR_CERT_SENHA", std::nullopt);
  const struct {
    const char* situacao;
    std::string pasta, arquivoSenha, cnpj, causa;
  } casos[] = {
      {"no password", empresa.Pasta(), "", "11222333000181",
       "Nenhuma senha informada para o certificado digital " + empresa.Arquivo("empresa.pfx") +
           " (variável ZEVUVAR_CERT_SENHA ou chave ArquivoSenha da seção Certificado)"},
      {"wrong password", empresa.Pasta(), senhaErrada, "11222333000181",
       "Senha incorreta para o certificado digital: " + empresa.Arquivo("empresa.pfx")},
      {"empty store", vazia.Pasta(), senhaBoa, "11222333000181",
       "Nenhum certificado digital (.pfx, .p12) na pasta " + vazia.Pasta() + origem},
      {"store folder missing", pasta.Arquivo("nao-existe"), senhaBoa, "11222333000181",
       "Pasta de certificados digitais não encontrada: " + pasta.Arquivo("nao-existe") + origem},
      {"only expired", expirado.Pasta(), senhaBoa, "11222333000181",
       "Certificado Digital nao encontrado! Nenhum certificado válido do CNPJ 11222333000181 na "
       "pasta " +
           expirado.Pasta() + origem + ": expirado.pfx venceu em " + vencimento},
      {"another CNPJ", empresa.Pasta(), senhaBoa, "99887766000105",
       "Certificado Digital nao encontrado! Nenhum certificado válido do CNPJ 99887766000105 na "
       "pasta " +
           empresa.Pasta() + origem + ": empresa.pfx é de EMPRESA TESTE LTDA:11222333000181"},
      {"empty [Emitente] CNPJ", empresa.Pasta(), senhaBoa, "",
       "Certificado Digital nao encontrado! CNPJ do emitente não informado (chave CNPJ da seção "
       "Emitente) nem número de série (chave NumSerie da seção Certificado)"},
      {"password file open to others", empresa.Pasta(), senhaAberta, "11222333000181",
       "O arquivo de senha do certificado digital \"" + senhaAberta +
           "\" (chave ArquivoSenha) pode ser lido ou alterado por outros usuários (permissões "
           "0644): restrinja-o ao dono com chmod 600"},
  };
  for (const auto& c : casos) {
    // The lookup runs inside the provider, so any error it throws becomes the cause that
    // MensagemValidadeCertificado appends to fixo.
    const zv::ProvedorCertificado provedor = [&c] {
      return zv::LocalizarCertificado("", c.cnpj, c.pasta, c.arquivoSenha);
    };
    EXPECT_EQ(zv::MensagemValidadeCertificado(provedor, zv::Agora()), fixo + c.causa) << c.situacao;
  }
  // The owner alone may read it: accepted.
  EXPECT_NO_THROW(zv::LocalizarCertificado("", "11222333000181", empresa.Pasta(), senhaBoa));
}
