#pragma once
// The services the simulated authority offers and the address paths that lead to them: every
// authoriser path of the endpoint table answers, whatever the host, and the path alone decides
// the service.
#include <string>
#include <string_view>

namespace zv::sim {

enum class Servico { Status, Recepcao, Consulta, Evento, Cadastro, Nenhum };

// The service at an address path, and the state code of the authority that owns the path
// (43 for the shared virtual authority): answers name it when the request names no state.
struct Destino {
  Servico servico = Servico::Nenhum;
  std::string cUF;
};
Destino DestinoDoCaminho(std::string_view caminho);

// Short Portuguese name, as the failure switches name a service: "status", "recepcao",
// "consulta", "evento", "cadastro".
std::string NomeDoServico(Servico servico);
Servico ServicoDoNome(std::string_view nome);  // Nenhum when unknown

// Namespace of the body elements (the request's message element and the answer's result
// element).
std::string NamespaceDoServico(Servico servico);
// Name of the body element that carries the request's data message.
std::string ElementoDados(Servico servico);
// The SOAP action the client must name (namespace + "/" + operation).
std::string AcaoSoap(Servico servico);
// Name of the answer's result element.
std::string ElementoResultado(Servico servico);
// True for the one service that speaks SOAP 1.1 (the registry query).
bool UsaSoap11(Servico servico);

}  // namespace zv::sim
