// The local table server: the server side of the V10 handshake on loopback,
// for the client's tests and ./run.sh. Single-threaded: one poll loop serves
// the listening socket and every client. Sockets are non-blocking and each
// client has its own outgoing queue, so a client that stops reading holds up
// only itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/net/ProtocolSettings.h"
#include "tools/table-server/TableScript.h"

struct Seat {
    uint32_t areaId;
    uint32_t numId;
    std::string name;
};

// "AREAID:NUMID:NAME"; the name is everything after the second colon.
bool ParseSeat(const std::string& text, Seat* out);

class TableServer {
public:
    TableServer(const ProtocolSettings& settings, std::vector<Seat> seats, TableScript script);
    ~TableServer();

    // Binds 127.0.0.1:port (0 picks a free port); false with a reason.
    bool Listen(int port, std::string* error);
    int Port() const { return m_nPort; }
    // Serves until the process is ended.
    void Run();

private:
    struct Client;
    void Accept();
    void Serve(Client& c);
    void OnMessage(Client& c, uint16_t id, std::vector<uint8_t>& body);
    void RunSteps(Client& c);
    bool TakeExpected(Client& c, const ScriptStep& step);
    void SendMessage(Client& c, uint16_t id, const std::vector<uint8_t>& plainBody);
    void Flush(Client& c);
    void Drop(Client& c);
    void Print(const Client& c, const std::string& text);
    void PrintReceived(const Client& c, uint16_t id, const std::vector<uint8_t>& body);

    ProtocolSettings m_settings;
    std::vector<Seat> m_seats;
    TableScript m_script;
    int m_nListenFd = -1;
    int m_nPort = 0;
    int m_nNextNumber = 1;
    std::vector<std::unique_ptr<Client>> m_clients;
};
