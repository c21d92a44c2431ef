#include "platform/link/PumpedLink.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "platform/link/LinkPump.h"

namespace {

// Live links, in creation order. A released link leaves a null slot until the
// pass ends, so a report may release any link without upsetting the walk.
std::vector<PumpedLink*>& Links() {
    static std::vector<PumpedLink*> links;
    return links;
}

std::vector<std::unique_ptr<PumpedLink>>& Released() {
    static std::vector<std::unique_ptr<PumpedLink>> released;
    return released;
}

int g_nPumpDepth = 0;

// The descriptors one pump pass polls and the places in Links() of their
// links, kept between passes so that a pass with nothing to do allocates
// nothing; one set for each depth of nested passes (a deque: a nested pass
// adding a set moves none of the others).
struct PumpScratch {
    std::vector<pollfd> fds;
    std::vector<size_t> polled;
};

PumpScratch& ScratchAtDepth(int depth) {
    static std::deque<PumpScratch> sets;
    while (sets.size() < static_cast<size_t>(depth)) sets.emplace_back();
    return sets[static_cast<size_t>(depth - 1)];
}

void Compact() {
    auto& links = Links();
    links.erase(std::remove(links.begin(), links.end(), nullptr), links.end());
    Released().clear();
}

}  // namespace

PumpedLink::PumpedLink() {
    Links().push_back(this);
}

PumpedLink::~PumpedLink() {
    auto& links = Links();
    std::replace(links.begin(), links.end(), static_cast<PumpedLink*>(this),
                 static_cast<PumpedLink*>(nullptr));
}

void PumpedLink::Release() {
    if (m_bReleased) return;
    Close();
    m_bReleased = true;
    m_pSink = nullptr;
    auto& links = Links();
    std::replace(links.begin(), links.end(), static_cast<PumpedLink*>(this),
                 static_cast<PumpedLink*>(nullptr));
    if (g_nPumpDepth > 0)
        Released().emplace_back(this);
    else
        delete this;
}

int PumpedLink::Receive(void* buffer, int capacity, int flags) {
    if (capacity <= 0) return 0;
    const size_t n = std::min(Unread(), static_cast<size_t>(capacity));
    if (n == 0) return 0;
    std::memcpy(buffer, m_received.data() + m_nReadOffset, n);
    m_nReadOffset += n;
    if (m_nReadOffset == m_received.size()) {
        m_received.clear();
        m_nReadOffset = 0;
    }
    return static_cast<int>(n);
}

void PumpedLink::AppendReceived(const void* data, size_t length) {
    if (m_nReadOffset > 0 && m_nReadOffset >= m_received.size() / 2) {
        m_received.erase(m_received.begin(), m_received.begin() + m_nReadOffset);
        m_nReadOffset = 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_received.insert(m_received.end(), bytes, bytes + length);
    if (length > 0) m_bSinkStalled = false;
}

void PumpedLink::DueClose(int error) {
    if (!m_dueClose) m_dueClose = error;
}

void PumpedLink::DropReports() {
    m_received.clear();
    m_nReadOffset = 0;
    m_dueConnect.reset();
    m_dueClose.reset();
}

bool PumpedLink::HasDueReport() const {
    return m_dueConnect || Unread() > 0 || m_dueClose;
}

bool PumpedLink::HasReportToMake() const {
    if (!m_pSink) return false;
    if (m_dueConnect) return true;
    // The close waits behind the bytes that came before it.
    return Unread() > 0 ? !m_bSinkStalled : m_dueClose.has_value();
}

int PumpedLink::Deliver() {
    int reports = 0;
    if (m_dueConnect) {
        const int error = *m_dueConnect;
        m_dueConnect.reset();
        if (m_pSink) m_pSink->OnConnect(this, error), ++reports;
    }
    // A report may close or release this link; each step re-checks.
    while (!m_bReleased && Unread() > 0 && m_pSink) {
        const size_t before = Unread();
        m_pSink->OnReceive(this, 0);
        ++reports;
        // A sink that takes nothing would otherwise be asked forever.
        if (Unread() >= before) {
            m_bSinkStalled = true;
            break;
        }
    }
    if (!m_bReleased && m_dueClose && Unread() == 0) {
        const int error = *m_dueClose;
        m_dueClose.reset();
        if (m_pSink) m_pSink->OnClose(this, error), ++reports;
    }
    return reports;
}

int PumpLinks(int timeoutMs) {
    PumpScratch& scratch = ScratchAtDepth(++g_nPumpDepth);
    std::vector<pollfd>& fds = scratch.fds;
    std::vector<size_t>& polled = scratch.polled;
    fds.clear();
    polled.clear();
    // The links are walked in place, by position: slots stay where they are
    // until the outermost pass ends (a link released or deleted meanwhile
    // leaves a null slot), and links made during the pass wait for the next.
    std::vector<PumpedLink*>& links = Links();
    const size_t count = links.size();
    bool due = false;
    for (size_t i = 0; i < count; ++i) {
        PumpedLink* link = links[i];
        if (!link) continue;
        due = due || link->HasDueReport();
        if (link->PollFd() >= 0) {
            fds.push_back({link->PollFd(), link->PollEvents(), 0});
            polled.push_back(i);
        }
    }
    if (!fds.empty()) {
        if (poll(fds.data(), fds.size(), due ? 0 : timeoutMs) > 0) {
            for (size_t i = 0; i < fds.size(); ++i) {
                PumpedLink* link = links[polled[i]];
                if (fds[i].revents && link && !link->IsReleased()) link->Service(fds[i].revents);
            }
        }
    }
    // Backends that do their work without a descriptor (connect set-up,
    // the in-memory link) get a pass too.
    for (size_t i = 0; i < count; ++i)
        if (PumpedLink* link = links[i]; link && !link->IsReleased() && link->PollFd() < 0)
            link->Service(0);
    int reports = 0;
    for (size_t i = 0; i < count; ++i)
        if (PumpedLink* link = links[i]; link && !link->IsReleased()) reports += link->Deliver();
    if (--g_nPumpDepth == 0) Compact();
    return reports;
}

bool LinkWaitDescriptors(std::vector<pollfd>* fds) {
    bool due = false;
    for (PumpedLink* link : Links()) {
        if (!link || link->IsReleased()) continue;
        due = due || link->HasReportToMake() || link->NeedsService();
        if (link->PollFd() >= 0) fds->push_back({link->PollFd(), link->PollEvents(), 0});
    }
    return due;
}
