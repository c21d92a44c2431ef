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

#include "framework/net/Messages.h"
#include "framework/net/ProtocolSettings.h"
#include "tools/table-server/TableGame.h"
#include "tools/table-server/TableScript.h"

struct Seat {
    uint32_t areaId;
    uint32_t numId;
    std::string name;
    // The seat's record in the room, changed by every game's result.
    int64_t score = 0;
    int32_t wins = 0;
    int32_t losses = 0;
};

// "AREAID:NUMID:NAME"; the name is everything after the second colon.
bool ParseSeat(const std::string& text, Seat* out);

// What the table does beyond the handshake and the script.
struct RoomOptions {
    bool room = false;  // after a login: table options, users, columns, media
    bool game = false;  // whole games, robots in the seats nobody holds (implies room)
    bool media = false;
    std::string mediaHost;
    uint32_t mediaPort = 0;
    uint32_t mediaRoom = 0;
    GameOptions gameOptions;
};

// "HOST:PORT:ROOM" of the media announcement.
bool ParseMedia(const std::string& text, RoomOptions* out);

class TableServer : private TableGame::Table {
public:
    TableServer(const ProtocolSettings& settings, std::vector<Seat> seats, TableScript script,
                RoomOptions room = {});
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
    // False for a client that has used up what it may have logged before its
    // login (the line that says so is printed then).
    bool MayPrint(Client& c);
    void PrintReceived(Client& c, uint16_t id, const std::vector<uint8_t>& body);
    // Keeps a message for the script's expect steps, taking its body.
    void Keep(Client& c, uint16_t id, std::vector<uint8_t>& body);

    // The room.
    int SeatOfLogin(const LoginData& login) const;
    Client* ClientAt(int seat) const;
    void SendInner(Client& c, uint16_t id, const std::vector<uint8_t>& data);
    void SendToSeated(uint16_t id, const std::vector<uint8_t>& data,
                      const Client* except = nullptr);
    void SendRoom(Client& c);
    void SendUser(Client* to, int seat);  // null: every seated client
    std::vector<uint8_t> UserRecord(int seat) const;
    std::vector<uint8_t> SeatKey(int seat) const;
    std::vector<uint8_t> SeatTail(int seat) const;  // FW_USER_DATA_EX
    void OnInner(Client& c, const std::vector<uint8_t>& body);
    void OnLeaveSeat(Client& c);
    UsePropsResult UseProps(Client& c, const UsePropsRequest& request);
    // TableGame::Table
    void SendGame(int seat, uint16_t id, const std::vector<uint8_t>& payload) override;
    void AnnounceReady(int seat) override;
    void SetSeatState(int seat, uint16_t state) override;
    void RecordResults(const int64_t (&scores)[TableGame::kSeats]) override;
    void Log(const std::string& text) override;

    ProtocolSettings m_settings;
    std::vector<Seat> m_seats;
    TableScript m_script;
    RoomOptions m_room;
    std::vector<uint16_t> m_seatStates;  // the FW_USER_DATA_EX state of each seat
    std::unique_ptr<TableGame> m_game;
    int m_nListenFd = -1;
    int m_nPort = 0;
    int m_nNextNumber = 1;
    std::vector<std::unique_ptr<Client>> m_clients;
};
