#include "app/saida_protegida.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/pendentes_emissao.h"
#include "platform/arquivos.h"
#include "platform/texto.h"
#include "security/gramatica_compacta.h"
#include "security/repositorio_pasta.h"

namespace zv {

namespace fs = std::filesystem;

namespace {

struct TProtegido {
  std::string caminho;
  bool pasta;  // everything inside it is protected too
  const char* descricao;
};

fs::path Normalizado(const std::string& caminho) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(caminho, ec), ec);
  return ec ? fs::path(caminho).lexically_normal() : p;
}

bool Dentro(const fs::path& alvo, const fs::path& pasta) {
  const auto [fimPasta, fimAlvo] =
      std::mismatch(pasta.begin(), pasta.end(), alvo.begin(), alvo.end());
  // A trailing separator leaves an empty last element in the folder's path.
  return fimPasta == pasta.end() || (std::next(fimPasta) == pasta.end() && fimPasta->empty());
}

// The same file under another name (a hard link) counts as that file.
bool MesmoArquivo(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

std::vector<TProtegido> Protegidos(const TExecucao& ex) {
  const std::string pasta = PastaDoExecutavel();
  std::vector<TProtegido> lista = {
      {CaminhoDoExecutavel(), false, "o programa"},
      {TrocarExtensao(CaminhoDoExecutavel(), ".ini"), false, "a configuração"},
      {pasta + "webservices.ini", false, "a tabela de endereços dos WebServices"},
      {pasta + "Schemas", true, "os schemas"},
      {pasta + kPastaGramaticaCompacta, true, "a gramática compacta dos schemas"},
      {pasta + "Report", true, "os projetos de relatório"},
      {pasta + "Certificados", true, "os certificados digitais"},
      {ex.RavDACTE, false, "o projeto de relatório do DACTE"},
      {ex.RavDACCE, false, "o projeto de relatório do DACCe"},
      {ex.ArquivoLog, false, "o log"},
      {ex.CIOT.ArqDLL, false, "a biblioteca do CIOT"},
  };
  if (ex.componente) {
    const TConfiguracoes& conf = ex.componente->Configuracoes;
    lista.push_back(
        {PastaDoRepositorio(conf.Certificados.Caminho), true, "os certificados digitais"});
    lista.push_back({conf.Certificados.ArquivoSenha, false, "a senha do certificado"});
    lista.push_back({conf.WebServices.ArquivoCA, false, "as autoridades certificadoras"});
    // The journal of CT-e sent without an answer: losing a record may lose a document.
    lista.push_back({DiarioDaExecucao(ex).Pasta(), true, "o diário de CT-e pendentes"});
  }
  return lista;
}

// The folders of the documents the program keeps: the authorised CT-e and events, the PDFs, the
// signed files and exchanges.
std::vector<std::string> PastasDeDocumentos(const TExecucao& ex) {
  std::vector<std::string> pastas = {ex.CIOT.PathSalvar, ex.CIOT.PathSalvarPDF};
  if (ex.componente) {
    const TGeralConf& geral = ex.componente->Configuracoes.Geral;
    pastas.insert(pastas.end(), {geral.PathSalvarXML, geral.PathSalvarPDF, geral.PathSalvar()});
  }
  std::vector<std::string> validas;
  for (const std::string& p : pastas)
    if (!Trim(p).empty()) validas.push_back(Trim(p));
  return validas;
}

// A kept document's name: an XML (CT-e, events, requests and answers) or a PDF.
bool NomeDeDocumento(const fs::path& caminho) {
  const std::string extensao = Minusculas(caminho.extension().string());
  return extensao == ".xml" || extensao == ".pdf";
}

bool DocumentoGuardado(const fs::path& alvo, const std::vector<std::string>& pastas) {
  if (!NomeDeDocumento(alvo)) return false;
  for (const std::string& pasta : pastas)
    if (Dentro(alvo.parent_path(), Normalizado(pasta))) return true;
  return false;
}

// A second name of a kept document (a hard link made elsewhere).
bool LigacaoADocumento(const std::string& alvo, const std::vector<std::string>& pastas) {
  std::error_code ec;
  if (fs::hard_link_count(alvo, ec) < 2 || ec) return false;
  for (const std::string& pasta : pastas)
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
      if (NomeDeDocumento(it->path()) && MesmoArquivo(alvo, it->path().string())) return true;
  return false;
}

}  // namespace

std::optional<std::string> RecusaDoArquivoSaida(const TExecucao& ex, const std::string& caminho) {
  const std::string alvo = Trim(caminho);
  if (alvo.empty()) return std::nullopt;
  const fs::path normalizado = Normalizado(alvo);
  for (const TProtegido& p : Protegidos(ex)) {
    if (Trim(p.caminho).empty()) continue;
    const fs::path protegido = Normalizado(Trim(p.caminho));
    const bool atinge = p.pasta ? Dentro(normalizado, protegido)
                                : normalizado == protegido || MesmoArquivo(alvo, p.caminho);
    if (atinge)
      return "ERR-Arquivo de saída recusado: " + alvo + " é " +
             (p.pasta ? std::string("parte da pasta com ") : std::string()) + p.descricao +
             " do programa";
  }
  const std::vector<std::string> pastas = PastasDeDocumentos(ex);
  if (DocumentoGuardado(normalizado, pastas) || LigacaoADocumento(alvo, pastas))
    return "ERR-Arquivo de saída recusado: " + alvo +
           " é um documento guardado pelo programa (XML ou PDF da pasta de documentos)";
  return std::nullopt;
}

}  // namespace zv
