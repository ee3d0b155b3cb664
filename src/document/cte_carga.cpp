/*
 * Sums a cargo's measure list for the DACTE: volumes and units by unit code alone, and weights by
 * both unit and measure name, with tonnes turned into kilograms.
 */
#include "document/cte_carga.h"

#include <initializer_list>
#include <string_view>

#include "platform/texto.h"

namespace zv {

namespace {

Moeda SomaNaUnidade(const TInfQCollection& lista, UnidMed unidade) {
  Moeda soma;
  for (const auto& q : lista)
    if (q.cUnid == unidade) soma += q.qCarga;
  return soma;
}

double SomaPeso(const TInfQCollection& lista, std::initializer_list<std::string_view> medidas) {
  // Kilograms and tonnes are summed apart in exact money units, then joined.
  Moeda quilos, toneladas;
  for (const auto& q : lista) {
    // Trimmed and upper-cased, " peso bruto " still matches "PESO BRUTO".
    const std::string medida = MaiusculasAcentos(Trim(q.tpMed));
    bool procurada = false;
    for (auto m : medidas) procurada = procurada || medida == m;
    if (!procurada) continue;
    if (q.cUnid == uKG) quilos += q.qCarga;
    if (q.cUnid == uTON) toneladas += q.qCarga;
  }
  // Two matching items of 500 kg and 1.5 t give 500 + 1500 = 2000; an item in m3 or any other unit
  // adds nothing.
  return quilos.ComoDouble() + toneladas.ComoDouble() * 1000.0;
}

}  // namespace

double TInfQCollection::SomaVolumeM3() const {
  return SomaNaUnidade(*this, uM3).ComoDouble();
}

double TInfQCollection::SomaUnidades() const {
  return SomaNaUnidade(*this, uUNIDADE).ComoDouble();
}

double TInfQCollection::SomaPesoAferido() const {
  return SomaPeso(*this, {"PESO AFERIDO"});
}

double TInfQCollection::SomaPesoBaseCalculo() const {
  return SomaPeso(*this, {"PESO BASE DE CALCULO", "PESO BASE DE CÁLCULO"});
}

double TInfQCollection::SomaPesoBruto() const {
  return SomaPeso(*this, {"PESO BRUTO"});
}

}  // namespace zv
