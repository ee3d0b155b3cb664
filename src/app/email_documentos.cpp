// The two ways the commands mail their files: the CT-e with its DACTE, and a list of files with a
// subject and body of the command's own.
#include <algorithm>

#include "app/destinatarios.h"
#include "app/email.h"
#include "app/linha_log.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"
#include "platform/texto_sem_caixa.h"
#include "printing/quebra_texto.h"

namespace zv {

namespace {

// The failure goes to the ".err" file and back to the caller, who shows it after the outcome.
std::string GravarErro(const std::string& arquivoSaidaPadrao, const std::string& mensagem) {
  try {
    GravarArquivoSaida(ArquivoErroEmail(arquivoSaidaPadrao), mensagem);
  } catch (const std::exception&) {
    // The result line still tells it.
  }
  return mensagem;
}

// A failure of an earlier mail no longer holds once a mail went out.
void ApagarErroAntigo(const std::string& arquivoSaidaPadrao) {
  const std::string arquivo = ArquivoErroEmail(arquivoSaidaPadrao);
  if (ArquivoExiste(arquivo)) ApagarArquivo(arquivo);
}

int PortaSmtp(const std::string& porta) {
  try {
    return TextoParaInteiro(porta);
  } catch (const std::exception& e) {
    throw Erro("A porta do servidor de e-mail \"" + porta +
               "\" não é um número (chave Port da seção Email): " + e.what());
  }
}

void Enviar(const TConfEmail& email, const std::vector<std::string>& anexos,
            const std::vector<std::string>& corpo, const std::string& destinatarios,
            const std::string& assunto, const std::string& arquivoCA) {
  EnviarEmail(email.User, email.Pass, email.TLS, anexos, corpo, destinatarios, email.Email,
              email.Nome, assunto, email.SSL, PortaSmtp(email.Port), email.Host, arquivoCA,
              email.PausaEntreTentativas);
}

// Lines as a text list takes them: a final line break does not open an empty last line.
std::vector<std::string> LinhasDoCorpo(const std::string& texto) {
  std::vector<std::string> linhas = SepararLinhas(texto);
  if (linhas.back().empty()) linhas.pop_back();
  return linhas;
}

}  // namespace

std::string ArquivoErroEmail(const std::string& arquivoSaidaPadrao) {
  return arquivoSaidaPadrao.empty() ? ".err" : TrocarExtensao(arquivoSaidaPadrao, ".err");
}

std::string EnviarEmailCTe(std::string& destinatarios, const std::string& arquivoExtra,
                           const std::string& idCTe, std::optional<int> nCT,
                           const std::string& pathSalvarPDF, const std::string& pathSalvarXML,
                           TConfEmail& email, const std::string& arquivoSaidaPadrao,
                           const std::string& arquivoCA) {
  destinatarios = JuntarDestinatarios(destinatarios, email.Destinatarios);
  if (destinatarios.empty()) return "";
  try {
    const std::string chave = SubstituirPrimeiroSemCaixa(idCTe, "Cte", "");
    // The key comes from a document that may have been read from outside: it must not reach
    // another folder and mail a file from there.
    if (TextoInseguroParaNome(chave))
      throw Erro("Chave de acesso inválida para nome de arquivo: \"" + chave + "\"");
    const std::vector<std::string> anexos = {
        pathSalvarPDF + chave + ".pdf",
        arquivoExtra.empty() ? pathSalvarXML + chave + "-cte.xml" : arquivoExtra};
    const std::string numero = nCT ? std::to_string(*nCT) : std::string();
    email.Assunto = SubstituirTodosSemCaixa(email.Assunto, ":nct", numero);
    email.Mensagem = SubstituirTodosSemCaixa(email.Mensagem, ":nct", numero);
    const std::vector<std::string> corpo =
        LinhasDoCorpo(SubstituirTodosSemCaixa(email.Mensagem, "\\e", "\r\n"));
    Enviar(email, anexos, corpo, destinatarios, email.Assunto, arquivoCA);
  } catch (const std::exception& e) {
    return GravarErro(arquivoSaidaPadrao, e.what());
  }
  ApagarErroAntigo(arquivoSaidaPadrao);
  return "";
}

std::string EnviarEmailAnexos(const std::string& destinatarios, const std::string& assunto,
                              const std::string& corpo, const std::string& anexos,
                              const TConfEmail& email, const std::string& arquivoSaidaPadrao,
                              const std::string& arquivoCA) {
  const std::string para = JuntarDestinatarios(destinatarios, email.Destinatarios);
  if (para.empty()) return "";
  try {
    std::vector<std::string> lista;
    std::string resto = anexos + ";";
    for (std::size_t p = resto.find(';'); p != std::string::npos; p = resto.find(';')) {
      const std::string caminho = Trim(resto.substr(0, p));
      resto = Utf8Esquerda(std::string_view(resto).substr(p + 1), 1000);
      if (!caminho.empty() && std::find(lista.begin(), lista.end(), caminho) == lista.end() &&
          ArquivoExiste(caminho))
        lista.push_back(caminho);
    }
    Enviar(email, lista, {corpo}, para, assunto, arquivoCA);
  } catch (const std::exception& e) {
    return GravarErro(arquivoSaidaPadrao, e.what());
  }
  ApagarErroAntigo(arquivoSaidaPadrao);
  return "";
}

}  // namespace zv
