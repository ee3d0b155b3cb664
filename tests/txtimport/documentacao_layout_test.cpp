// docs/layout-txt.md against the importer: the same keywords, every example line accepted, and
// for every field that has an error message, a line that breaks that field (and nothing else)
// is refused with exactly that message.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/texto.h"
#include "support/test_support.h"
#include "txtimport/destino_memoria.h"
#include "txtimport/importar_txt.h"
#include "txtimport/linhas_txt.h"
#include "txtimport/secoes_txt.h"

namespace {

struct CampoDoc {
  int numero = 0;
  std::string nome, tipo, presenca, valores, mensagem;
};

struct SecaoDoc {
  std::string exemplo;
  std::vector<CampoDoc> campos;
};

std::string SemCrase(std::string s) {
  s = zv::Trim(s);
  if (s.size() >= 2 && s.front() == '`' && s.back() == '`') s = s.substr(1, s.size() - 2);
  return s;
}

std::vector<std::string> Celulas(const std::string& linha) {
  std::vector<std::string> c;
  std::string atual;
  for (std::size_t i = 1; i < linha.size(); ++i) {
    if (linha[i] == '|') {
      c.push_back(zv::Trim(atual));
      atual.clear();
    } else {
      atual += linha[i];
    }
  }
  return c;
}

// Sections in document order: "### `KEYWORD`", a ```text block with the example line, and the
// field table.
std::map<std::string, SecaoDoc> LerDocumentacao() {
  std::istringstream in(zvtest::LerTexto(zvtest::PastaFonte() + "/docs/layout-txt.md"));
  std::map<std::string, SecaoDoc> secoes;
  SecaoDoc* atual = nullptr;
  bool noExemplo = false;
  for (std::string linha; std::getline(in, linha);) {
    if (zv::ComecaCom(linha, "### `")) {
      const std::string palavra = linha.substr(5, linha.find('`', 5) - 5);
      atual = &secoes[palavra];
      continue;
    }
    if (!atual) continue;
    if (linha == "```text") {
      noExemplo = true;
    } else if (linha == "```") {
      noExemplo = false;
    } else if (noExemplo && atual->exemplo.empty()) {
      atual->exemplo = linha;
    } else if (zv::ComecaCom(linha, "| ") && !zv::ComecaCom(linha, "| #")) {
      const auto c = Celulas(linha);
      if (c.size() != 6) continue;
      atual->campos.push_back(
          {std::stoi(c[0]), c[1], c[2], c[3], c[4], c[5] == "—" ? "" : SemCrase(c[5])});
    }
  }
  return secoes;
}

std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty()) linhas.push_back(l);
  }
  return linhas;
}

// The complete example with `linha` in place of the first line of its keyword (appended when the
// example has none, after the documented example of its parent section when the example lacks
// that too), so that sections that refer to an earlier one find it.
std::string NoExemploCompleto(const std::string& palavra, const std::string& linha,
                              const std::map<std::string, SecaoDoc>& doc) {
  std::vector<std::string> linhas =
      Linhas(zvtest::LerTexto(zvtest::PastaFonte() + "/docs/exemplos/cte-rodoviario.txt"));
  bool trocada = false;
  for (auto& l : linhas) {
    if (!trocada && zv::Maiusculas(l.substr(0, l.find('|'))) == palavra) {
      l = linha;
      trocada = true;
    }
  }
  if (!trocada) {
    // A keyword without a dot has no parent section.
    const std::string pai =
        palavra.find('.') == std::string::npos ? "" : palavra.substr(0, palavra.rfind('.'));
    const bool temPai = std::any_of(linhas.begin(), linhas.end(), [&](const std::string& l) {
      return zv::Maiusculas(l.substr(0, l.find('|'))) == pai;
    });
    if (!temPai && doc.count(pai)) linhas.push_back(doc.at(pai).exemplo);
    linhas.push_back(linha);
  }
  std::string texto;
  for (const auto& l : linhas) texto += l + "\n";
  return texto;
}

// "" when the import succeeds, else its message without the value read and the line.
std::string Importar(const std::string& texto) {
  return zvtest::Rejeicao(texto);
}

// The example line with field `n` broken the way its kind and presence say it can be.
std::string Quebrar(const std::string& exemplo, const CampoDoc& campo) {
  std::vector<std::string> campos = zv::DividirTexto(exemplo, '|');
  if (static_cast<int>(campos.size()) <= campo.numero) campos.resize(campo.numero + 1);
  const bool texto = campo.tipo == "texto";
  const bool deveExistir =
      campo.presenca == "deve existir" || (texto && campo.presenca == "se não branco");
  if (!campo.valores.empty()) {
    campos[campo.numero] = "?";
  } else if (deveExistir) {
    campos.resize(campo.numero);
  } else {
    campos[campo.numero] = texto ? " " : "x";
  }
  std::string linha;
  for (std::size_t i = 0; i < campos.size(); ++i) linha += (i ? "|" : "") + campos[i];
  return linha;
}

TEST(DocumentacaoLayoutTXT, TemAsMesmasPalavrasQueOImportador) {
  const auto doc = LerDocumentacao();
  std::set<std::string> documentadas, lidas;
  for (const auto& [palavra, secao] : doc) documentadas.insert(palavra);
  for (const auto& grupo : {zv::SecoesIdentificacao(), zv::SecoesValores(), zv::SecoesRodoviario(),
                            zv::SecoesReforma(), zv::SecoesComplementos()})
    for (const auto& s : grupo) lidas.insert(std::string(s.palavra));
  EXPECT_EQ(documentadas, lidas)
      << "each keyword the importer reads needs its section in docs/layout-txt.md: heading, "
         "description, example line and field table";
}

TEST(DocumentacaoLayoutTXT, ExemploCompletoEExemplosDeCadaSecaoSaoAceitos) {
  EXPECT_EQ(Importar(zvtest::LerTexto(zvtest::PastaFonte() + "/docs/exemplos/cte-rodoviario.txt")),
            "");
  const auto doc = LerDocumentacao();
  for (const auto& [palavra, secao] : doc) {
    ASSERT_FALSE(secao.exemplo.empty()) << palavra << " sem exemplo";
    EXPECT_EQ(zv::Maiusculas(secao.exemplo.substr(0, secao.exemplo.find('|'))), palavra);
    EXPECT_EQ(Importar(NoExemploCompleto(palavra, secao.exemplo, doc)), "") << secao.exemplo;
  }
}

TEST(DocumentacaoLayoutTXT, CadaMensagemDocumentadaEhADoCampo) {
  const auto doc = LerDocumentacao();
  for (const auto& [palavra, secao] : doc) {
    for (const CampoDoc& campo : secao.campos) {
      // Only an optional field can be refused without a message of its own.
      EXPECT_TRUE(!campo.mensagem.empty() || campo.presenca == "opcional")
          << palavra << " campo " << campo.numero << " (" << campo.nome << ") sem mensagem";
      if (campo.mensagem.empty()) continue;
      const std::string linha = Quebrar(secao.exemplo, campo);
      EXPECT_EQ(Importar(NoExemploCompleto(palavra, linha, doc)), campo.mensagem)
          << palavra << " campo " << campo.numero << " (" << campo.nome << "): " << linha;
    }
  }
}

}  // namespace
