#!/usr/bin/env python3
"""Records the SOAP requests a client posts, byte for byte, so that the benchmarks can replay
exactly what the program sends (path, SOAPAction, content type and envelope) with curl.

Listens on 127.0.0.1 only, over TLS with the given server certificate, asks for a client
certificate, and stops after --pedidos requests or --limite seconds, whichever comes first.
Every request becomes DIR/<n>.corpo (the body), DIR/<n>.caminho (the path) and DIR/<n>.cabecalhos
(one "Name: value" line per header); the answer is an HTTP 500 SOAP fault, so the client stops
there. Prints "escutando em https://127.0.0.1:PORT" when ready.

uso: captura_soap.py --certificado S.pem --chave S.key --ca CA.pem --saida DIR [--pedidos N]
"""
import argparse
import http.server
import os
import ssl
import sys
import threading

FALHA = (b'<?xml version="1.0" encoding="utf-8"?>'
         b'<soap12:Envelope xmlns:soap12="http://www.w3.org/2003/05/soap-envelope">'
         b'<soap12:Body><soap12:Fault><soap12:Code><soap12:Value>soap12:Receiver</soap12:Value>'
         b'</soap12:Code><soap12:Reason><soap12:Text xml:lang="pt">captura</soap12:Text>'
         b'</soap12:Reason></soap12:Fault></soap12:Body></soap12:Envelope>')


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--certificado", required=True)
    a.add_argument("--chave", required=True)
    a.add_argument("--ca", required=True)
    a.add_argument("--saida", required=True)
    a.add_argument("--pedidos", type=int, default=1)
    a.add_argument("--limite", type=float, default=60.0)
    args = a.parse_args()
    os.makedirs(args.saida, exist_ok=True)
    recebidos = []

    class Gravador(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_POST(self):
            tamanho = int(self.headers.get("Content-Length", "0"))
            corpo = self.rfile.read(tamanho)
            n = len(recebidos) + 1
            base = os.path.join(args.saida, str(n))
            with open(base + ".corpo", "wb") as f:
                f.write(corpo)
            with open(base + ".caminho", "w") as f:
                f.write(self.path)
            with open(base + ".cabecalhos", "w") as f:
                for nome, valor in self.headers.items():
                    f.write(f"{nome}: {valor}\n")
            recebidos.append(n)
            self.send_response(500)
            self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
            self.send_header("Content-Length", str(len(FALHA)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(FALHA)

        def log_message(self, *_):
            pass

    servidor = http.server.HTTPServer(("127.0.0.1", 0), Gravador)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.certificado, args.chave)
    ctx.load_verify_locations(args.ca)
    ctx.verify_mode = ssl.CERT_OPTIONAL
    servidor.socket = ctx.wrap_socket(servidor.socket, server_side=True)
    servidor.timeout = 0.5
    print(f"escutando em https://127.0.0.1:{servidor.server_address[1]}", flush=True)
    fim = threading.Event()
    relogio = threading.Timer(args.limite, fim.set)
    relogio.start()
    while len(recebidos) < args.pedidos and not fim.is_set():
        servidor.handle_request()
    relogio.cancel()
    servidor.server_close()
    sys.exit(0 if len(recebidos) >= args.pedidos else 1)


if __name__ == "__main__":
    main()
