/* A CIOT plug-in for the tests. setParametros keeps what the program handed over and refuses
   the issuer 00000000000000; Executar writes the settings and the request to ciot_executar.txt
   in the save folder it was given and answers "OK-CIOT " + the request ("LONGO" gets 5000
   letters x). Built in three forms: complete, without setParametros (CIOT_SEM_PARAMETROS) and
   without Executar (CIOT_SEM_EXECUTAR). */
#include <stdio.h>
#include <string.h>

static char parametros[8192];
static char pastaSalvar[4096];

#ifndef CIOT_SEM_PARAMETROS
const char* setParametros(const char* numeroSerie, const char* ambiente, const char* cnpj,
                          const char* salvar, const char* pdf) {
  snprintf(parametros, sizeof parametros, "%s|%s|%s|%s|%s", numeroSerie, ambiente, cnpj, salvar,
           pdf);
  snprintf(pastaSalvar, sizeof pastaSalvar, "%s", salvar);
  if (strcmp(cnpj, "00000000000000") == 0) return "[ERRO] Emitente sem cadastro no CIOT";
  return "OK";
}
#endif

#ifndef CIOT_SEM_EXECUTAR
static char resposta[8192];

const char* Executar(const char* pedido) {
  char caminho[4200];
  snprintf(caminho, sizeof caminho, "%sciot_executar.txt", pastaSalvar);
  FILE* arquivo = fopen(caminho, "w");
  if (arquivo) {
    fprintf(arquivo, "%s\n%s\n", parametros, pedido);
    fclose(arquivo);
  }
  if (strcmp(pedido, "LONGO") == 0) {
    memset(resposta, 'x', 5000);
    resposta[5000] = '\0';
  } else {
    snprintf(resposta, sizeof resposta, "OK-CIOT %s", pedido);
  }
  return resposta;
}
#endif
