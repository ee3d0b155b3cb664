#include "txtimport/importar_txt.h"

#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/cte.h"
#include "platform/arquivo_entrada.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/texto.h"
#include "txtimport/secoes_exigidas.h"
#include "txtimport/secoes_txt.h"

namespace zv {

namespace {

using TTabelaSecoes = std::unordered_map<std::string_view, TLeitorSecao>;

const TTabelaSecoes& Tabela() {
  static const TTabelaSecoes tabela = [] {
    TTabelaSecoes t;
    for (const auto& grupo : {SecoesIdentificacao(), SecoesValores(), SecoesRodoviario(),
                              SecoesReforma(), SecoesComplementos()})
      for (const TSecaoTXT& secao : grupo) t.emplace(secao.palavra, secao.ler);
    return t;
  }();
  return tabela;
}

// Sections that fill a group a CT-e holds once: a second line for the same CT-e would silently
// replace what the first one said (a second VPREST, a second EMIT), so it is refused. A line
// with the keyword alone changes nothing and does not count.
constexpr std::string_view kSecoesUnicas[] = {
    "IDE.TOMA03",
    "IDE.TOMA4",
    "EMIT",
    "REM",
    "EXPED",
    "RECEB",
    "DEST",
    "DEST.LOCENT",
    "VPREST",
    "IMP",
    "IMP.ICMS00",
    "IMP.ICMS20",
    "IMP.ICMS45",
    "IMP.ICMS60",
    "IMP.ICMS90",
    "IMP.ICMSOUTRAUF",
    "IMP.ICMSSN",
    "IMP.ICMSUFFIM",
    "INFCTENORM.INFCARGA",
    "INFCTENORM.INFCTESUB",
    "COMPL",
    "MSGEXCLEMISSOR",
    "INFCTENORM.RODO",
    "INFCTECOMP",
    "COMPL.CARAC",
    "COMPL.FLUXO",
    "COMPL.ENTREGA",
    "IMP.VTOTTRIB",
    "INFCTENORM.COBR.FAT",
};

// Sections of groups that layout 4.00 no longer has (insurance; vehicles, their seals and owner,
// drivers, toll vouchers and the carrier's freight document of the road modal). Their lines are
// still checked, but what they say reaches no CT-e, so the caller is told.
constexpr std::string_view kSecoesForaDoLeiaute[] = {
    "INFCTENORM.SEG",
    "INFCTENORM.RODO.CTRB",
    "INFCTENORM.RODO.VALEPED",
    "INFCTENORM.RODO.MOTO",
    "INFCTENORM.RODO.VEIC",
    "INFCTENORM.RODO.VEIC.LACRODO",
    "INFCTENORM.RODO.VEIC.PROP",
};

template <std::size_t N>
bool Contem(const std::string_view (&lista)[N], std::string_view palavra) {
  for (std::string_view item : lista)
    if (item == palavra) return true;
  return false;
}

// The alert of one CT-e: every ignored line with its keyword and number, those of groups the
// layout dropped and those of a keyword the import does not know.
class TLinhasIgnoradas {
 public:
  void Anotar(std::string_view palavra, std::size_t linha) {
    Acrescentar(foraDoLeiaute_, palavra, linha);
  }
  void AnotarDesconhecida(std::string_view palavra, std::size_t linha) {
    Acrescentar(desconhecidas_, palavra, linha);
  }
  // Hands the alert to the document it belongs to and starts over.
  void Entregar(TDestinoImportacao& destino) {
    std::string alerta;
    if (!foraDoLeiaute_.empty())
      alerta = "ignorado: não faz parte do leiaute 4.00: " + foraDoLeiaute_;
    if (!desconhecidas_.empty())
      alerta += (alerta.empty() ? "" : "; ") + std::string("ignorado: seção desconhecida: ") +
                desconhecidas_;
    if (!alerta.empty()) destino.DefinirAlerta(alerta);
    foraDoLeiaute_.clear();
    desconhecidas_.clear();
  }

 private:
  static void Acrescentar(std::string& lista, std::string_view palavra, std::size_t linha) {
    lista += (lista.empty() ? "" : ", ") + std::string(palavra) + " (linha " +
             std::to_string(linha) + ")";
  }
  std::string foraDoLeiaute_;
  std::string desconhecidas_;
};

void ConferirSecoes(const TSecoesExigidas& exigidas, const TCTe& cte, TDestinoImportacao& destino) {
  if (const std::string ausente = exigidas.Ausente(cte); !ausente.empty())
    destino.SecaoExigidaAusente(ausente);
}

// A section's own check raised without naming its line: the line is added.
std::string ComLinha(const std::string& mensagem, std::size_t linha) {
  if (mensagem.find("(linha ") != std::string::npos) return mensagem;
  return mensagem + " (linha " + std::to_string(linha) + ")";
}

}  // namespace

void ImportarTextoTXT(std::string_view conteudo, TDestinoImportacao& destino) {
  const std::string texto = TextoEntradaParaUtf8(SemMarcaDeOrdem(conteudo));
  destino.Limpar();
  TCTe* atual = nullptr;
  std::vector<TCTe*> documentos;
  TSecoesExigidas exigidas;
  std::set<std::string> unicasLidas;  // of the current CT-e
  TLinhasIgnoradas ignoradas;         // of the current CT-e
  std::size_t numeroLinha = 0;
  for (std::size_t inicio = 0; inicio < texto.size();) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string_view linha(texto.data() + inicio, fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    inicio = fim + 1;
    ++numeroLinha;

    TCamposTXT campos(DividirTexto(linha, '|'), numeroLinha);
    const std::string palavra = Maiusculas(campos.Palavra());
    const auto secao = Tabela().find(palavra);
    if (secao == Tabela().end()) {
      // A line of no known section is skipped, and said so after the result.
      if (!Trim(palavra).empty()) ignoradas.AnotarDesconhecida(Trim(palavra), numeroLinha);
      continue;
    }
    if (palavra == kSecaoIde) {
      if (atual) {
        ConferirSecoes(exigidas, *atual, destino);
        ignoradas.Entregar(destino);
      }
      atual = &destino.Adicionar();
      documentos.push_back(atual);
      exigidas.Iniciar(numeroLinha);
      unicasLidas.clear();
    } else if (!atual) {
      throw Erro("Linha " + std::to_string(numeroLinha) + ": a seção " + palavra +
                 " aparece antes da primeira seção IDE");
    } else if (campos.Quantidade() > 0 && Contem(kSecoesUnicas, palavra) &&
               !unicasLidas.insert(palavra).second) {
      throw Erro("Linha " + std::to_string(numeroLinha) + ": a seção " + palavra +
                 " aparece mais de uma vez no mesmo CT-e");
    }
    exigidas.Registrar(palavra);
    if (Contem(kSecoesForaDoLeiaute, palavra)) ignoradas.Anotar(palavra, numeroLinha);
    TDocumentoTXT documento{*atual, destino};
    try {
      secao->second(documento, campos);
    } catch (const Erro& e) {
      throw Erro(ComLinha(e.what(), numeroLinha));
    }
  }
  if (atual) ConferirSecoes(exigidas, *atual, destino);
  for (TCTe* cte : documentos) ConcluirReforma(*cte);
  if (atual) ignoradas.Entregar(destino);
}

void ImportarTXT(const std::string& caminho, TDestinoImportacao& destino) {
  std::error_code ec;
  // A folder opens as an empty stream; it is no more a TXT file than a missing one.
  if (std::filesystem::is_directory(caminho, ec))
    throw Erro("Não foi possível abrir o arquivo: " + caminho);
  ImportarTextoTXT(LerArquivoEntrada(caminho), destino);
}

}  // namespace zv
