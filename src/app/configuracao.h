#pragma once
// The configuration file beside the executable: reading it into the run and the component, and
// writing its template.
#include <string>

#include "app/execucao.h"

namespace zv {

class TArquivoIni;

// "CONFIGURACAO": the executable's path with ".ini"; "EXE": the executable's path; else "".
std::string CaminhoDoArquivo(const std::string& nome);

void LerConfiguracao(TExecucao& execucao);
// Creates the folder of a [Geral] key; a failure names the folder and the key, the platform's
// text after them.
void ForcarPastaDaChave(const std::string& pasta, const std::string& chave);
void LerConfiguracaoEmail(const TArquivoIni& ini, TConfEmail& email);
// Picks the time-zone suffix by the switch date ("dd/mm/yyyy"); a malformed date does nothing.
void AplicarTZD(const std::string& antes, const std::string& data, const std::string& apartir,
                std::string& tzd, double hoje);

bool GerarArquivoConfiguracao(const std::string& caminho);
// The "/GERARCONFIG" command.
void ExecutarGerarConfig(TExecucao& execucao);

}  // namespace zv
