/*
 * Parses switch lists into entries and, for each request, merges the entries that apply to its
 * service into one action, spending limited uses as it goes. Adicionar and ParaRequisicao share
 * the entry list under one mutex.
 */
#include "falhas.h"

#include <charconv>

#include "platform/erro.h"
#include "platform/texto.h"

namespace zv::sim {

namespace {

// The whole text must be a number in range: an empty text, "12a" or a value out of range fails.
bool LerInteiro(const std::string& texto, int minimo, int maximo, int& valor) {
  const char* fim = texto.data() + texto.size();
  const auto r = std::from_chars(texto.data(), fim, valor);
  return r.ec == std::errc() && r.ptr == fim && valor >= minimo && valor <= maximo;
}

}  // namespace

PlanoDeFalhas::Falha PlanoDeFalhas::LerItem(const std::string& item) {
  // Built up front so every failure reports the item as written.
  const Erro invalida("Falha inválida: \"" + item + "\"");
  Falha f;
  std::string resto = item;
  // Parsed in this order: the count after the last '*', then the service before the first ':',
  // then the type and value. "recepcao:rejeitar=999*2" gives two uses, service recepcao, and
  // rejeitar with 999.
  if (const auto estrela = resto.rfind('*'); estrela != std::string::npos) {
    if (!LerInteiro(resto.substr(estrela + 1), 1, 1000000, f.restantes)) throw invalida;
    resto.erase(estrela);
  }
  if (const auto doisPontos = resto.find(':'); doisPontos != std::string::npos) {
    f.servico = ServicoDoNome(resto.substr(0, doisPontos));
    if (f.servico == Servico::Nenhum) throw invalida;
    resto.erase(0, doisPontos + 1);
  }
  std::string tipo = resto;
  std::string valor;
  if (const auto igual = resto.find('='); igual != std::string::npos) {
    tipo = resto.substr(0, igual);
    valor = resto.substr(igual + 1);
  }
  if (tipo == "rejeitar" && LerInteiro(valor, 100, 9999, f.valor)) {
    f.tipo = Tipo::Rejeitar;
  } else if (tipo == "atrasar" && LerInteiro(valor, 0, 600000, f.valor)) {
    f.tipo = Tipo::Atrasar;
  } else if (tipo == "http500" && valor.empty()) {
    f.tipo = Tipo::Http500;
  } else if (tipo == "desconectar" && valor.empty()) {
    f.tipo = Tipo::Desconectar;
  } else if (tipo == "latin1" && valor.empty()) {
    f.tipo = Tipo::Latin1;
  } else {
    throw invalida;
  }
  return f;
}

void PlanoDeFalhas::Adicionar(const std::string& lista) {
  std::vector<Falha> novas;
  std::string::size_type inicio = 0;
  // The <= lets a part after the last comma be read, so an empty list or a trailing comma yields
  // an empty item, which LerItem refuses.
  while (inicio <= lista.size()) {
    auto fim = lista.find(',', inicio);
    if (fim == std::string::npos) fim = lista.size();
    // Every item is parsed before the lock is taken, so one bad item throws and none of the list
    // is added.
    novas.push_back(LerItem(Trim(lista.substr(inicio, fim - inicio))));
    inicio = fim + 1;
  }
  std::lock_guard<std::mutex> trava(mutex_);
  falhas_.insert(falhas_.end(), novas.begin(), novas.end());
}

AcaoFalha PlanoDeFalhas::ParaRequisicao(Servico servico) {
  std::lock_guard<std::mutex> trava(mutex_);
  AcaoFalha acao;
  for (Falha& f : falhas_) {
    // Spent switches (0 left) are skipped; -1 is never decremented, so an unlimited switch stays
    // in force.
    if (f.restantes == 0 || (f.servico != Servico::Nenhum && f.servico != servico)) continue;
    if (f.restantes > 0) --f.restantes;
    switch (f.tipo) {
      case Tipo::Rejeitar:
        // When several rejections match, the last one in the list wins, while delays add up.
        acao.rejeitar = f.valor;
        break;
      case Tipo::Atrasar:
        acao.atrasoMs += f.valor;
        break;
      case Tipo::Http500:
        acao.http500 = true;
        break;
      case Tipo::Desconectar:
        acao.desconectar = true;
        break;
      case Tipo::Latin1:
        acao.latin1 = true;
        break;
    }
  }
  return acao;
}

}  // namespace zv::sim
