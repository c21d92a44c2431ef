// What every link backend shares: the sink, the received bytes not yet taken,
// the reports that are due, and registration with PumpLinks. A backend feeds
// bytes and outcomes in; Deliver makes the reports in the guaranteed order.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/link/Link.h"

class PumpedLink : public LinkConnection {
public:
    ~PumpedLink() override;
    void Release() final;
    void SetSink(LinkSink* sink) final { m_pSink = sink; }
    int Receive(void* buffer, int capacity, int flags) final;

    // Called by PumpLinks. The descriptor to poll (or -1) and its events.
    virtual int PollFd() const { return -1; }
    virtual short PollEvents() const { return 0; }
    // Socket work for this pass, given the poll result.
    virtual void Service(short revents) {}
    // True when Service has work without a descriptor to wait on.
    virtual bool NeedsService() const { return false; }
    // True when a report is due without waiting for the socket.
    bool HasDueReport() const;
    // True when Deliver would make a report now: one is due, there is a sink,
    // and the sink did not leave the waiting bytes untouched last time (it is
    // asked again once more bytes arrive), so a waiting loop does not spin.
    bool HasReportToMake() const;
    // Makes the due reports; returns how many.
    int Deliver();

    bool IsReleased() const { return m_bReleased; }

protected:
    PumpedLink();

    void AppendReceived(const void* data, size_t length);
    void DueConnect(int error) { m_dueConnect = error; }
    void DueClose(int error);
    // Drops everything not yet reported (local Close).
    void DropReports();
    size_t Unread() const { return m_received.size() - m_nReadOffset; }

private:
    LinkSink* m_pSink = nullptr;
    std::vector<uint8_t> m_received;
    size_t m_nReadOffset = 0;
    std::optional<int> m_dueConnect;
    std::optional<int> m_dueClose;
    bool m_bReleased = false;
    bool m_bSinkStalled = false;  // the sink took none of the waiting bytes
};
