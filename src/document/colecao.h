#pragma once
// Owned, ordered lists of document items and the "absent until created" groups of the model.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/erro.h"

namespace zv {

// An ordered list that owns its items. Items stay at the same address while the list lives, so
// other objects may keep references to them. Copying a list copies its items.
template <class Item>
class TColecao {
 public:
  TColecao() = default;
  TColecao(const TColecao& outra) { CopiarDe(outra); }
  TColecao& operator=(const TColecao& outra) {
    if (this != &outra) CopiarDe(outra);
    return *this;
  }
  TColecao(TColecao&&) noexcept = default;
  TColecao& operator=(TColecao&&) noexcept = default;

  // Appends a new item with its initial values and returns it.
  Item& Add() {
    itens_.push_back(std::make_unique<Item>());
    return *itens_.back();
  }
  int Count() const { return static_cast<int>(itens_.size()); }
  bool Vazia() const { return itens_.empty(); }
  // Zero-based; raises for an index outside the list.
  Item& Items(int indice) { return *itens_.at(Conferir(indice)); }
  const Item& Items(int indice) const { return *itens_.at(Conferir(indice)); }
  Item& operator[](int indice) { return Items(indice); }
  const Item& operator[](int indice) const { return Items(indice); }
  void Clear() { itens_.clear(); }

  template <class Base>
  class Iterador {
   public:
    explicit Iterador(Base it) : it_(it) {}
    auto& operator*() const { return **it_; }
    auto* operator->() const { return it_->get(); }
    Iterador& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const Iterador&) const = default;

   private:
    Base it_;
  };
  using Lista = std::vector<std::unique_ptr<Item>>;
  auto begin() { return Iterador<typename Lista::iterator>(itens_.begin()); }
  auto end() { return Iterador<typename Lista::iterator>(itens_.end()); }
  auto begin() const { return Iterador<typename Lista::const_iterator>(itens_.begin()); }
  auto end() const { return Iterador<typename Lista::const_iterator>(itens_.end()); }

 private:
  std::size_t Conferir(int indice) const {
    if (indice < 0 || indice >= Count())
      throw Erro("Índice de lista fora dos limites (" + std::to_string(indice) + ")");
    return static_cast<std::size_t>(indice);
  }
  void CopiarDe(const TColecao& outra) {
    Lista copia;
    copia.reserve(outra.itens_.size());
    for (const auto& item : outra.itens_) copia.push_back(std::make_unique<Item>(*item));
    itens_ = std::move(copia);
  }
  Lista itens_;
};

// Creates an absent group (or list) the first time it is needed and returns it; a group already
// present is returned as it is.
template <class T>
T& Criar(std::unique_ptr<T>& grupo) {
  if (!grupo) grupo = std::make_unique<T>();
  return *grupo;
}

}  // namespace zv
