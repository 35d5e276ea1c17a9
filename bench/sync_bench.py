#!/usr/bin/env python3
"""A synchronization through xamu-service over loopback, whole and in packets, beside curl
fetching the same answers from the same service with the same requests on one kept-alive
connection. Whole processes, wall time: the fastest and the median of --rounds, the three commands
taking turns after one untimed run each, each command given --timeout seconds.

Usage: sync_bench.py BUILD_DIR [--content DIR] [--sizes 250,4096,32767] [--rounds 3]
                      [--url URL --log FILE]
BUILD_DIR holds tools/xamu-service/xamu-service and tools/xamu-tool/xamu-tool. Without
--content the folder is made by make_sync_content.py in a temporary folder.
"""
import argparse
import json
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import limits

HERE = Path(__file__).resolve().parent
ID_CLIENTE, ID_USUARIO = 17, 203
ENDPOINT = "/Sincronizacion.exe/soap/ISincronizacion"
NS = "urn:SincronizacionIntf-ISincronizacion"


def envelope(operation: str, params: str) -> str:
    return ('<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope '
            'xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" '
            'xmlns:xsd="http://www.w3.org/2001/XMLSchema" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            'xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"><SOAP-ENV:Body '
            'SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">'
            f'<NS1:{operation} xmlns:NS1="{NS}">{params}</NS1:{operation}>'
            '</SOAP-ENV:Body></SOAP-ENV:Envelope>')


def short(name, v): return f'<{name} xsi:type="xsd:short">{v}</{name}>'
def boolean(name, v): return f'<{name} xsi:type="xsd:boolean">{"true" if v else "false"}</{name}>'
def nil(name): return f'<{name} xsi:type="xsd:base64Binary" xsi:nil="true"/>'


def common() -> str:
    return (short("IDCliente", ID_CLIENTE) + short("IDUsuario", ID_USUARIO))


def codes() -> str:
    return (short("CodigoError", 0) + '<ProximaAccion xsi:type="xsd:unsignedByte">0</ProximaAccion>'
            '<Status xsi:type="xsd:int">0</Status>')


def requests(size):
    """(operation, body) of every request the client makes, in order; packets need the count."""
    if size is None:
        yield "Sincronizar", envelope("Sincronizar", common() +
            '<ArregloRespuesta xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:Archivo1Sincronizacion[0]"'
            ' xmlns:NS2="urn:Tipos"></ArregloRespuesta>' + nil("ArregloDeBytes") + short("IDFormato", 0) +
            boolean("ObligarSincronizarFormatos", False) + boolean("DebeSincronizarProgramas", True) +
            codes() + '<ArregloFormatos xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="xsd:short[0]">'
            '</ArregloFormatos>')
        return
    yield "SincronizarGenerarPaquetes", envelope("SincronizarGenerarPaquetes", common() +
        nil("ArregloDeBytes") + short("IDFormato", 0) + boolean("ObligarSincronizarFormatos", False) +
        boolean("DebeSincronizarProgramas", True) + codes() + short("TamanoPaquete", size) +
        short("NumeroDePaquetes", 0) + nil("ArregloDeBytesEstructura"))


def fetch(k: int) -> str:
    return envelope("SincronizarTraerPaquetes",
                    short("IDUsuario", ID_USUARIO) + nil("ArregloDeBytes") + short("PaqueteNumero", k))


def curl_config(url: str, bodies) -> str:
    entries = []
    for operation, body in bodies:
        quoted = body.replace("\\", "\\\\").replace('"', '\\"')
        entries.append(f'url = "{url}{ENDPOINT}"\n'
                       'header = "Content-Type: text/xml; charset=utf-8"\n'
                       f'header = "SOAPAction: \\"{NS}#{operation}\\""\n'
                       'header = "Expect:"\n'
                       f'data-binary = "{quoted}"\n'
                       'output = "/dev/null"\n')
    return "next\n".join(entries)


def timed(command, timeout: float) -> float:
    start = time.perf_counter()
    result = limits.run(command, timeout, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"{command[0]} failed: {result.stderr.decode()}")
    timed.last_output = result.stdout
    return elapsed


def count(log: Path, operation: str) -> int:
    return sum(1 for line in log.read_text().splitlines() if f"\t{operation}\t" in line)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--content")
    parser.add_argument("--sizes", default="250,4096,32767")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=limits.TIMEOUT,
                        help="seconds for each command")
    parser.add_argument("--log", help="the request log of a service started by hand; with --url")
    parser.add_argument("--url", help="a service already running on that content")
    args = parser.parse_args()
    build = Path(args.build)
    service_exe = build / "tools" / "xamu-service" / "xamu-service"
    tool_exe = build / "tools" / "xamu-tool" / "xamu-tool"
    work = Path(tempfile.mkdtemp(prefix="xamu-sync-bench-"))
    content = Path(args.content) if args.content else work / "content"
    if not args.content:
        limits.run([sys.executable, HERE / "make_sync_content.py", content], check=True)
    log = Path(args.log) if args.log else work / "requests.log"

    service = None
    url = args.url
    if url is None:
        start = time.perf_counter()
        service = subprocess.Popen([service_exe, "--content", content, "--log", log],
                                   stdout=subprocess.PIPE, text=True)
        url = service.stdout.readline().strip().removeprefix("listening on ")
        print(f"xamu-service start-up (content checked): {time.perf_counter() - start:.2f} s")
    try:
        sizes = [None] + [int(s) for s in args.sizes.split(",") if s]
        # "tool" is xamu-tool as it is; "call" the same without the digests it prints, which
        # the synchronization itself never takes: the call alone.
        print(f"{'answer':>8} {'packets':>7} | {'tool':>7} {'call':>7} {'curl':>7} {'tool/c':>6} "
              f"{'call/c':>6} | {'tool':>7} {'call':>7} {'curl':>7} {'tool/c':>6} {'call/c':>6} "
              f"| {'data MB':>7}")
        print(f"{'':>8} {'':>7} | {'fastest':^43} | {'median':^43} |")
        for size in sizes:
            before = count(log, "SincronizarTraerPaquetes")
            command = [tool_exe, "sincronizar", url, str(ID_CLIENTE), str(ID_USUARIO)]
            if size is not None:
                command += ["--paquetes", str(size)]
            # One run of each first, not timed: it warms the service and both clients, and
            # tells how many packets the answer takes. Then the three take turns, each round,
            # so that a machine that slows down or speeds up weighs on all three alike.
            timed(command, args.timeout)
            answer = json.loads(timed.last_output)
            data = sum(e["size"] for e in answer["entries"])
            packets = 1 + count(log, "SincronizarTraerPaquetes") - before
            bodies = list(requests(size)) + [("SincronizarTraerPaquetes", fetch(k))
                                             for k in range(2, packets + 1)]
            config = work / "curl.config"
            config.write_text(curl_config(url, bodies))
            curl = ["curl", "-s", "-S", "--fail-with-body", "-K", config]
            timed(curl, args.timeout)
            call_times, tool_times, curl_times = [], [], []
            for _ in range(args.rounds):
                call_times.append(timed(command + ["--no-digest"], args.timeout))
                tool_times.append(timed(command, args.timeout))
                curl_times.append(timed(curl, args.timeout))
            columns = []
            for pick in (min, statistics.median):
                t, c, u = pick(tool_times), pick(call_times), pick(curl_times)
                columns.append(f"{t * 1e3:>5.0f}ms {c * 1e3:>5.0f}ms {u * 1e3:>5.0f}ms "
                               f"{t / u:>6.2f} {c / u:>6.2f}")
            print(f"{'whole' if size is None else size:>8} {packets:>7} | {columns[0]} | "
                  f"{columns[1]} | {data / 1e6:>7.2f}")
    finally:
        if service is not None:
            service.terminate()
            service.wait()


if __name__ == "__main__":
    main()
