/*
 * Plays a panel on one descriptor from a single serving thread. Start switches the descriptor to
 * non-blocking mode and launches Serve, which polls the descriptor together with a wake pipe,
 * flushes queued bytes, reads input and pushes periodic reports. HandleInput splits input into
 * lines, HandleLine checks and records each one, and Answer builds the reply from the identity,
 * slots and parameter table. The reply then passes through the fault switches before SendBytes
 * writes it. Public setters run on any thread, change state under mutex_ and write to the wake
 * pipe so a sleeping poll recomputes its timeout.
 */
#include "sim/PanelSimulator.h"

#include "sim/ChannelReports.h"
#include "sim/SimLine.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

// The mode word that turns pushed reports on; any other value, including the initial 0, keeps
// periodic and queued reports off.
constexpr uint16_t kReportsOn = 0xFFFF;
// Longest run HandleInput keeps while waiting for a line feed; one more byte without a line feed
// discards the run and counts it as malformed.
constexpr size_t kMaxLine = 1024;
constexpr int kWriteTimeoutMs = 1000;  // a peer that reads nothing loses what does not fit
// 9600 baud with start and stop bits: ten bit times per byte.
constexpr std::chrono::nanoseconds kPacedByte(1041667);

// Expected parameter digits per command; -1 for a command the panel does not know.
int BodyLength(uint8_t command) {
    // Read and list requests carry a 4-digit code or index; writes carry that code plus the value,
    // so 0x9A is 4 + 2, 0x9B 4 + 4, 0x9C 4 + 8 and 0x9D 4 + 6 digits. HandleLine rejects any body
    // of another length, and -1 never matches, so unknown commands count as malformed.
    switch (command) {
    case 0x0A: return 0;
    case 0x30: return 4;
    case 0xA3: return 0;
    case 0xB4: return 4;
    case 0x86: return 4;
    case 0x9A: return 6;
    case 0x9B: return 8;
    case 0x9C: return 12;
    case 0x9D: return 10;
    default: return -1;
    }
}

// Gives the kind a write's target parameter must have in its low three type bits; 0 for every
// other command.
uint8_t WriteKind(uint8_t command) {
    switch (command) {
    case 0x9A: return KIND_U8;
    case 0x9B: return KIND_U16;
    case 0x9C: return KIND_U32;
    case 0x9D: return KIND_DECIMAL;
    default: return 0;
    }
}

// Folds hex digits most significant first: "1f" gives 1 * 16 + 15 = 31, and an empty string gives
// 0.
uint32_t ParseHex(const std::string& text) {
    uint32_t value = 0;
    for (char c : text) value = value * 16 + static_cast<uint32_t>(HexValue(c));
    return value;
}

// Also true for an empty string; HandleLine calls it only after dropping empty lines.
bool IsHexText(const std::string& text) {
    for (char c : text)
        if (!IsHexDigit(c)) return false;
    return true;
}

// Junk the line assembler of a client must survive: no hex, a lone digit, a bad checksum, a
// report head with a bad checksum.
const char* const kGarbage[] = {"garbage\r\n", "0\r\n", "0a0b0c:zz:1\r\n", "020a00:0352:00\r\n"};

// Meant for lines built by BuildFieldLine, so the line is taken to end in two checksum digits and
// CR LF; the tail is rebuilt from the checksum plus one.
std::string CorruptChecksum(const std::string& line) {
    // The line ends in two checksum digits and CR LF.
    size_t at = line.size() - 4;
    uint32_t sum = ParseHex(line.substr(at, 2));
    return line.substr(0, at) + Hex(sum + 1, 2) + "\r\n";
}

}  // namespace

// The default set is copied into the lambda once and handed out unchanged each period; with the
// period and mode word both 0, none of it goes out until both are changed.
PanelSimulator::PanelSimulator() : table_(ParamTable::DefaultQm352()) {
    std::vector<SimReport> reports = DefaultReports();
    reportSource_ = [reports] { return reports; };
}

// Stop joins the thread before members are destroyed, since Serve uses them until it returns.
PanelSimulator::~PanelSimulator() { Stop(); }

bool PanelSimulator::Start(int fd, bool takeOwnership) {
    // Once Stop has joined the thread it is no longer joinable, so Start may be called again.
    if (fd < 0 || thread_.joinable()) return false;
    int pipeFds[2];
    // The wake pipe is made before any member changes, so a failed pipe2 returns false with the
    // simulator untouched; its non-blocking ends keep WakeLocked and the drain loop in Serve from
    // blocking.
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    fd_ = fd;
    ownsFd_ = takeOwnership;
    // The old flags are kept for Stop; if F_GETFL fails, the descriptor is left as it is and Stop
    // restores nothing.
    savedFlags_ = fcntl(fd, F_GETFL);
    if (savedFlags_ >= 0) fcntl(fd, F_SETFL, savedFlags_ | O_NONBLOCK);
    wakeRead_ = pipeFds[0];
    // Per-connection state from an earlier run is reset without the lock because no serving thread
    // exists yet.
    input_.clear();
    heldReplies_.clear();
    nextPacedByte_ = Clock::now();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock because WakeLocked reads it from other threads.
        wakeWrite_ = pipeFds[1];
        hungUp_ = false;
        peerClosed_ = false;
        hangUpRequested_ = false;
        // The first periodic push comes one full period after Start.
        nextReport_ = Clock::now() + std::chrono::milliseconds(reportPeriodMs_);
    }
    stopping_ = false;
    thread_ = std::thread(&PanelSimulator::Serve, this);
    return true;
}

void PanelSimulator::Stop() {
    // Returns at once when no thread runs, which makes a second Stop a no-op.
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // stopping_ is set under the lock so SleepFor, waiting on changed_ with that predicate,
        // cannot miss it; the pipe write wakes a poll in Serve.
        stopping_ = true;
        WakeLocked();
        changed_.notify_all();
    }
    thread_.join();
    bool hungUp;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Closed under the lock so a concurrent setter's WakeLocked sees -1 and never writes to
        // the closed number.
        close(wakeWrite_);
        wakeWrite_ = -1;
        hungUp = hungUp_;
    }
    close(wakeRead_);
    wakeRead_ = -1;
    // After a hang-up, HangUp has already closed the descriptor or pointed it at /dev/null, so its
    // flags are not restored and it is not closed again.
    if (!hungUp) {
        if (savedFlags_ >= 0) fcntl(fd_, F_SETFL, savedFlags_);
        if (ownsFd_) close(fd_);
    }
    fd_ = -1;
}

// ---------------------------------------------------------------------------------------------
// Configuration and observation (any thread)

void PanelSimulator::SetIdentity(const SimIdentity& identity) {
    std::lock_guard<std::mutex> lock(mutex_);
    identity_ = identity;
}

void PanelSimulator::SetSlots(const SimSlots& slots) {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_ = slots;
}

void PanelSimulator::SetTable(const ParamTable& table) {
    std::lock_guard<std::mutex> lock(mutex_);
    table_ = table;
}

void PanelSimulator::SetParam(const SimParam& param) {
    std::lock_guard<std::mutex> lock(mutex_);
    table_.Set(param);
}

// Returns a copy, so no pointer into table_ outlives the lock.
std::optional<SimParam> PanelSimulator::Param(uint16_t code) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const SimParam* param = table_.Find(code);
    if (param == nullptr) return std::nullopt;
    return *param;
}

void PanelSimulator::SetModeWord(uint16_t mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = mode;
    // Restarts the report period and wakes Serve, so switching to 0xFFFF pushes the first set one
    // period later rather than at an old deadline.
    nextReport_ = Clock::now() + std::chrono::milliseconds(reportPeriodMs_);
    WakeLocked();
}

uint16_t PanelSimulator::ModeWord() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mode_;
}

void PanelSimulator::SetReportPeriodMs(int periodMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A negative period is stored as 0, which turns the periodic push off.
    reportPeriodMs_ = periodMs < 0 ? 0 : periodMs;
    nextReport_ = Clock::now() + std::chrono::milliseconds(reportPeriodMs_);
    WakeLocked();
}

void PanelSimulator::SetPeriodicReports(std::vector<SimReport> reports) {
    SetReportSource([reports = std::move(reports)] { return reports; });
}

void PanelSimulator::SetReportSource(std::function<std::vector<SimReport>()> source) {
    std::lock_guard<std::mutex> lock(mutex_);
    reportSource_ = std::move(source);
}

void PanelSimulator::SetPlayRegulators(bool play) {
    std::lock_guard<std::mutex> lock(mutex_);
    playRegulators_ = play;
}

bool PanelSimulator::PushReport(const SimReport& report) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode_ != kReportsOn || mute_) return false;
    // Queued reports carry sequence 0 like periodic ones; the true flag makes SendQueued count
    // them in reportsSent_.
    outgoing_.push_back({BuildFieldLine(report.kind, report.code, 0, report.fields), true});
    WakeLocked();
    return true;
}

// Goes through PushRawBytes, so the line is queued whatever the mode word; FinishFieldLine adds
// the checksum and line end.
void PanelSimulator::PushRawLine(const std::string& text) { PushRawBytes(FinishFieldLine(text)); }

void PanelSimulator::PushRawBytes(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    outgoing_.push_back({bytes, false});
    WakeLocked();
}

void PanelSimulator::SetSilent(bool silent) {
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = silent;
}

void PanelSimulator::SetMute(bool mute) {
    std::lock_guard<std::mutex> lock(mutex_);
    mute_ = mute;
}

void PanelSimulator::SetSilentCommands(std::set<uint8_t> commands) {
    std::lock_guard<std::mutex> lock(mutex_);
    silentCommands_ = std::move(commands);
}

void PanelSimulator::DropNextReplies(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    dropNext_ = count;
}

void PanelSimulator::SetCorruptReplyChecksums(bool corrupt) {
    std::lock_guard<std::mutex> lock(mutex_);
    corruptChecksums_ = corrupt;
}

void PanelSimulator::SetGarbageBeforeReplies(bool garbage) {
    std::lock_guard<std::mutex> lock(mutex_);
    garbage_ = garbage;
}

void PanelSimulator::HoldNextReplies(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    holdNext_ = count;
}

void PanelSimulator::SetHangUpAfterRequests(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The limit is absolute: with 5 valid requests so far and count 2, hangUpAfter_ becomes 7, and
    // the 8th valid request triggers the hang-up.
    hangUpAfter_ = count < 0 ? -1 : validRequests_ + count;
}

void PanelSimulator::HangUpNow() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The hang-up itself runs on the serving thread, in SendQueued after the queue is flushed.
    hangUpRequested_ = true;
    WakeLocked();
}

void PanelSimulator::SetReplyDelayMs(int delayMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    replyDelayMs_ = delayMs;
}

void PanelSimulator::SetInputPacing(bool paced) {
    std::lock_guard<std::mutex> lock(mutex_);
    inputPaced_ = paced;
    // Waking lets Serve recompute its poll timeout and input budget under the new setting.
    WakeLocked();
}

void PanelSimulator::SetPacing(bool paced) {
    std::lock_guard<std::mutex> lock(mutex_);
    paced_ = paced;
}

void PanelSimulator::SetUnansweredRequest(uint8_t command, uint32_t param) {
    std::lock_guard<std::mutex> lock(mutex_);
    unanswered_.insert({command, param});
}

void PanelSimulator::ClearUnansweredRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    unanswered_.clear();
}

std::vector<SimRequest> PanelSimulator::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<std::string> PanelSimulator::RequestTexts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> texts;
    for (const SimRequest& request : requests_) texts.push_back(request.text);
    return texts;
}

void PanelSimulator::ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

bool PanelSimulator::WaitForRequests(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Woken by notify_all in HandleLine after each recorded request; false if the count is still
    // short when the timeout ends.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return requests_.size() >= count; });
}

int PanelSimulator::BadChecksumCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return badChecksums_;
}

int PanelSimulator::MalformedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return malformed_;
}

int PanelSimulator::ReportsSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reportsSent_;
}

int PanelSimulator::RepliesSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return repliesSent_;
}

size_t PanelSimulator::BytesSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytesSent_;
}

bool PanelSimulator::HasHungUp() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hungUp_;
}

bool PanelSimulator::PeerClosed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return peerClosed_;
}

void PanelSimulator::WakeLocked() {
    // Skipped once Stop has closed the write end; only the byte's arrival matters, not its value.
    if (wakeWrite_ >= 0) {
        ssize_t ignored = write(wakeWrite_, "w", 1);  // a full pipe already wakes the thread
        (void)ignored;
    }
}

// ---------------------------------------------------------------------------------------------
// The serving thread

void PanelSimulator::Serve() {
    // Each pass computes a poll timeout, polls, drains the wake pipe, flushes the queue, reads
    // input, then pushes reports if a period has ended.
    while (!stopping_) {
        // -1 makes poll wait only for input or a wake when neither a report nor paced input is
        // due.
        int timeoutMs = -1;
        // Bytes taken per read: 512 unpaced, 8 when paced input may proceed, 0 while it must wait.
        size_t inputBudget = 512;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (hungUp_ || peerClosed_) break;
            if (reportPeriodMs_ > 0 && mode_ == kReportsOn) {
                auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextReport_ - Clock::now());
                // Adding 1 keeps poll from waking just before the deadline after duration_cast
                // truncates: 2.7 ms left becomes 2 ms, then 3.
                timeoutMs = wait.count() < 0 ? 0 : static_cast<int>(wait.count()) + 1;
            }
            if (inputPaced_) {
                const Clock::time_point now = Clock::now();
                if (nextInputByte_ > now) {
                    // Not yet time for the next byte: wait without watching the input.
                    inputBudget = 0;
                    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextInputByte_ - now);
                    int waitMs = static_cast<int>(wait.count()) + 1;
                    timeoutMs = timeoutMs < 0 ? waitMs : std::min(timeoutMs, waitMs);
                } else {
                    inputBudget = 8;  // a small burst, then the line's pace
                }
            }
        }
        // With a budget of 0 the descriptor is polled for no events, so unread input stays with
        // the sender; poll still reports hang-up and error on it.
        pollfd fds[2] = {{fd_, static_cast<short>(inputBudget > 0 ? POLLIN : 0), 0}, {wakeRead_, POLLIN, 0}};
        int ready = poll(fds, 2, timeoutMs);
        // EINTR passes as an ordinary wake-up; any other poll error ends the thread.
        if (ready < 0 && errno != EINTR) break;
        if (stopping_) break;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            // Reads until the pipe is empty, so many setter wakes collapse into one pass.
            while (read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        // Queued bytes and a requested hang-up are handled on every pass, before input.
        SendQueued();
        if (fds[0].revents & POLLNVAL) break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[512];
            // Reads at most the budget; if poll reported a hang-up or error while the budget was
            // 0, it reads one byte.
            ssize_t count = read(fd_, buffer, std::min(sizeof buffer, inputBudget > 0 ? inputBudget : size_t{1}));
            if (count > 0) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    if (inputPaced_) {
                        const Clock::time_point now = Clock::now();
                        // The next read waits until these bytes would have crossed the line: 8
                        // bytes put nextInputByte_ about 8.3 ms past the later of its old value
                        // and now.
                        nextInputByte_ = std::max(nextInputByte_, now) + kPacedByte * count;
                    }
                }
                HandleInput(buffer, static_cast<size_t>(count));
            } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
                std::lock_guard<std::mutex> lock(mutex_);
                peerClosed_ = true;
                break;
            }
        }
        SendPeriodicReports();
    }
}

// Hands each finished line to HandleLine on this same thread, so its reply is sent before the next
// byte is examined.
void PanelSimulator::HandleInput(const char* data, size_t length) {
    bool paced;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Read once per chunk, so a change takes effect from the next read.
        paced = paced_;
    }
    const Clock::time_point readAt = Clock::now();
    for (size_t i = 0; i < length && !stopping_; ++i) {
        if (paced) {
            // A pty delivers the whole request at once; on the wire each byte takes its time.
            if (receivedWireEnd_ < readAt) receivedWireEnd_ = readAt;
            receivedWireEnd_ += kPacedByte;
        }
        if (data[i] == '\n') {
            // A paced reply cannot start before the request's line feed would have arrived.
            if (paced) std::this_thread::sleep_until(receivedWireEnd_);
            std::string line;
            // The swap moves the line out and leaves input_ empty for the next one.
            line.swap(input_);
            HandleLine(std::move(line));
            continue;
        }
        if (input_.size() >= kMaxLine) {  // no line feed within a sane length: drop the run
            input_.clear();
            std::lock_guard<std::mutex> lock(mutex_);
            ++malformed_;
        }
        input_ += data[i];
    }
}

void PanelSimulator::HandleLine(std::string line) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return;
    // Odd length, a non-hex character and a wrong checksum all count as bad checksums, not as
    // malformed.
    if (line.size() % 2 != 0 || !IsHexText(line) || PairSum(line) != 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++badChecksums_;
        return;
    }
    if (line.size() < 8) {  // kind, command, sequence and checksum at the least
        std::lock_guard<std::mutex> lock(mutex_);
        ++malformed_;
        return;
    }

    SimRequest request;
    // For "028605010270" (kind 02, command 86, sequence 05, body 0102, checksum 70), body is
    // "0102", text is "02860102" and param is 0x0102.
    std::string body = line.substr(6, line.size() - 8);
    request.text = line.substr(0, 4) + body;
    request.kind = static_cast<uint8_t>(ParseHex(line.substr(0, 2)));
    request.command = static_cast<uint8_t>(ParseHex(line.substr(2, 2)));
    request.sequence = static_cast<uint8_t>(ParseHex(line.substr(4, 2)));
    // The first four body digits are the mode word, index or code; any further digits are the
    // written value.
    if (body.size() >= 4) request.param = ParseHex(body.substr(0, 4));
    if (body.size() > 4) request.value = ParseHex(body.substr(4));

    bool hangUp;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before any check below, since requests_ holds what reached the line.
        requests_.push_back(request);
        ++validRequests_;
        hangUp = hangUpAfter_ >= 0 && validRequests_ > hangUpAfter_;
        changed_.notify_all();
        // Muted, the request is neither answered nor applied and cannot trigger a hang-up.
        if (mute_) return;  // never reached the panel
    }
    // The hang-up comes before held replies and the answer, so the triggering request stays
    // unanswered.
    if (hangUp) {
        HangUp();
        return;
    }

    // Held replies go out ahead of this request's reply with their old sequences, even when this
    // request is malformed or unanswered.
    std::vector<std::string> held;
    held.swap(heldReplies_);
    for (const std::string& reply : held) SendBytes(reply);

    std::vector<std::string> fields;
    std::string reply;
    int delayMs;
    std::string garbage;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An unknown command also lands here, since BodyLength returns -1 for it.
        if (BodyLength(request.command) != static_cast<int>(body.size())) {
            ++malformed_;
            return;
        }
        // Answer applies the effect before the fault switches below, so a swallowed reply still
        // changes mode or stored values.
        if (!Answer(request, body, fields)) return;
        if (silent_ || silentCommands_.count(request.command) != 0) return;
        if (unanswered_.count({request.command, request.param}) != 0) return;
        if (dropNext_ > 0) {
            --dropNext_;
            return;
        }
        reply = BuildFieldLine(request.kind, request.command, request.sequence, fields);
        // Corruption comes before holding, so held replies keep the wrong checksum.
        if (corruptChecksums_) reply = CorruptChecksum(reply);
        if (holdNext_ > 0) {
            --holdNext_;
            heldReplies_.push_back(reply);
            return;
        }
        delayMs = replyDelayMs_;
        // Cycles through the four junk lines, one per reply.
        if (garbage_) garbage = kGarbage[garbageTurn_++ % (sizeof kGarbage / sizeof kGarbage[0])];
    }
    // The delay and both writes run without the lock, so setters and observers are not blocked;
    // SleepFor ends early on Stop.
    if (delayMs > 0) SleepFor(delayMs);
    if (!garbage.empty()) SendBytes(garbage);
    if (SendBytes(reply)) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++repliesSent_;
        changed_.notify_all();
    }
}

// Runs with mutex_ held by HandleLine, so it reads and changes identity_, slots_, table_ and mode_
// directly.
bool PanelSimulator::Answer(const SimRequest& request, const std::string& body, std::vector<std::string>& fields) {
    const uint16_t code = static_cast<uint16_t>(request.param);
    switch (request.command) {
    case 0x0A:
        fields = {Hex(identity_.typeCode, 4), Hex(identity_.version, 6), Hex(identity_.field2, 4),
                  Hex(identity_.flags, 4)};
        if (identity_.sixFields) {
            fields.push_back(Hex(identity_.serial, 4));
            fields.push_back(Hex(identity_.field5, 4));
        }
        // The limit applies after the optional fields are added: a limit of 5 keeps the serial but
        // drops field 5.
        if (identity_.fieldLimit > 0 && fields.size() > static_cast<size_t>(identity_.fieldLimit))
            fields.resize(static_cast<size_t>(identity_.fieldLimit));
        return true;
    case 0x30:
        // The mode takes effect and the report period restarts even if the reply is later
        // swallowed.
        mode_ = static_cast<uint16_t>(request.param);
        nextReport_ = Clock::now() + std::chrono::milliseconds(reportPeriodMs_);
        fields = {Hex(mode_, 4)};
        return true;
    case 0xA3: {
        fields = {Hex(slots_.field0, 2)};
        uint32_t kinds = 0;
        // Packs slot 3 into the top byte and slot 0 into the lowest: kinds {1, 2, 0, 0} give
        // 0x00000201.
        for (int i = 3; i >= 0; --i) kinds = kinds << 8 | slots_.kinds[static_cast<size_t>(i)];
        if (slots_.twoFields) fields.push_back(Hex(kinds, 8));
        return true;
    }
    case 0xB4: {
        const std::vector<int>& order = table_.ListOrder();
        const uint32_t index = request.param;
        if (index >= order.size()) {
            fields = {Hex(index, 4), Hex(2, 2)};
            return true;
        }
        // An empty list slot and a code missing from the table both give status 4.
        const SimParam* param = order[index] == kEmptyListIndex ? nullptr
                                                                : table_.Find(static_cast<uint16_t>(order[index]));
        if (param == nullptr) {
            fields = {Hex(index, 4), Hex(4, 2)};
            return true;
        }
        // The type byte keeps only its low three bits and bit 7.
        fields = {Hex(index, 4), Hex(1, 2), Hex(param->code, 4), Hex(param->type & 0x87u, 2)};
        return true;
    }
    case 0x86: {
        const SimParam* param = table_.Find(code);
        if (param == nullptr) {
            fields = {Hex(code, 4), Hex(0, 2), Hex(0, 2)};
        } else if (param->dataError) {
            // Clears bits 3 to 5 of the attribute and sets bit 5: attribute 0x0F becomes 0x27.
            fields = {Hex(code, 4), Hex((param->attribute & ~0x38u) | 0x20u, 2), Hex(0, 2)};
        } else if (param->refused) {
            fields = {Hex(code, 4), Hex(param->attribute, 2), Hex(0, 2)};
        } else {
            int digits = ValueDigits(param->type);
            fields = {Hex(code, 4), Hex(param->attribute, 2), Hex(param->type, 2),
                      Hex(param->value, digits == 0 ? 8 : digits)};
        }
        return true;
    }
    case 0x9A:
    case 0x9B:
    case 0x9C:
    case 0x9D: {
        SimParam* param = table_.Find(code);
        // Refused writes leave the stored value unchanged and answer status 1; stored ones answer
        // 0.
        bool refused = param == nullptr || param->refused || param->readOnly ||
                       (param->type & 7) != WriteKind(request.command);
        if (!refused) param->value = FitValue(param->type, ParseHex(body.substr(4)));
        fields = {Hex(code, 4), Hex(refused ? 1 : 0, 2)};
        return true;
    }
    default:
        // HandleLine has already rejected any command outside BodyLength, which lists the same
        // nine commands as this switch.
        return false;
    }
}

std::vector<SimReport> PanelSimulator::RegulatorReportsLocked() {
    std::vector<SimReport> reports;
    if (!playRegulators_) return reports;
    // The tick advances once per call, so ChannelReports gets a tick one higher each period.
    const unsigned tick = regulatorTick_++;
    for (unsigned channel = 0; channel < 4; ++channel) {
        // Channel n uses parameter 211 + n and option 0x201 + 32 * n, so channel 2 uses 213 and
        // 0x241; a missing type skips the channel, a missing option passes 0.
        const SimParam* type = table_.Find(static_cast<uint16_t>(211 + channel));
        const SimParam* option = table_.Find(static_cast<uint16_t>(0x201 + 32 * channel));
        if (type == nullptr) continue;
        for (SimReport& report : ChannelReports(channel, static_cast<uint8_t>(type->value),
                                                option != nullptr ? static_cast<uint8_t>(option->value) : 0, tick))
            reports.push_back(std::move(report));
    }
    return reports;
}

void PanelSimulator::SendPeriodicReports() {
    std::function<std::vector<SimReport>()> source;
    std::vector<SimReport> regulators;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (reportPeriodMs_ <= 0 || mode_ != kReportsOn) return;
        Clock::time_point now = Clock::now();
        if (now < nextReport_) return;
        // Advancing by whole periods keeps a steady rate; if the thread fell more than a period
        // behind, the deadline restarts from now instead of sending missed periods in a burst.
        nextReport_ += std::chrono::milliseconds(reportPeriodMs_);
        if (nextReport_ < now) nextReport_ = now + std::chrono::milliseconds(reportPeriodMs_);
        // The source is copied and called after the lock is released, so it may call the
        // simulator's public methods.
        source = reportSource_;
        regulators = RegulatorReportsLocked();
    }
    std::vector<SimReport> reports = source ? source() : std::vector<SimReport>();
    reports.insert(reports.end(), regulators.begin(), regulators.end());
    for (const SimReport& report : reports) {
        if (stopping_) return;
        if (SendBytes(BuildFieldLine(report.kind, report.code, 0, report.fields))) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++reportsSent_;
        }
    }
}

void PanelSimulator::SendQueued() {
    // Takes the queue and the hang-up request in one locked step and writes without the lock;
    // anything queued meanwhile waits for the next pass.
    std::deque<Outgoing> queued;
    bool hangUp;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued.swap(outgoing_);
        hangUp = hangUpRequested_;
        hangUpRequested_ = false;
    }
    for (const Outgoing& item : queued) {
        if (stopping_) return;
        if (SendBytes(item.bytes) && item.report) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++reportsSent_;
        }
    }
    // The hang-up follows the queue, so bytes queued before HangUpNow go out first.
    if (hangUp) HangUp();
}

// True only when every byte was written; nothing is written while hung up, after the peer closed
// or while muted.
bool PanelSimulator::SendBytes(const std::string& bytes) {
    bool paced;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (hungUp_ || peerClosed_ || mute_) return false;
        paced = paced_;
    }
    // Paced writes go one byte per call, each waiting for nextPacedByte_; unpaced writes try the
    // rest of the string and continue after partial writes.
    const size_t step = paced ? 1 : bytes.size();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    size_t sent = 0;
    bool ok = true;
    while (sent < bytes.size() && !stopping_) {
        if (paced) {
            Clock::time_point now = Clock::now();
            // After an idle gap the schedule restarts from now, so bytes are not sent in a burst
            // to catch up.
            if (nextPacedByte_ < now) nextPacedByte_ = now;
            std::this_thread::sleep_until(nextPacedByte_);
            nextPacedByte_ += kPacedByte;
        }
        size_t chunk = std::min(step, bytes.size() - sent);
        ssize_t count = write(fd_, bytes.data() + sent, chunk);
        if (count > 0) {
            sent += static_cast<size_t>(count);
            continue;
        }
        // A real write error marks the peer gone; EAGAIN and EINTR fall through to the deadline
        // check and a 20 ms wait for writability.
        if (count < 0 && errno != EAGAIN && errno != EINTR) {
            std::lock_guard<std::mutex> lock(mutex_);
            peerClosed_ = true;
            ok = false;
            break;
        }
        if (Clock::now() >= deadline) {  // the peer does not read: drop the rest
            ok = false;
            break;
        }
        pollfd out = {fd_, POLLOUT, 0};
        poll(&out, 1, 20);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Bytes of a partial write are counted as well.
    bytesSent_ += sent;
    return ok && sent == bytes.size();
}

void PanelSimulator::HangUp() {
    {
        // Marked first, so that whoever sees the hang-up also sees the flag.
        std::lock_guard<std::mutex> lock(mutex_);
        hungUp_ = true;
    }
    if (ownsFd_) {
        shutdown(fd_, SHUT_RDWR);  // fails harmlessly on a terminal
        close(fd_);
    } else {
        // Release our reference to the device but keep the descriptor number valid for its owner.
        shutdown(fd_, SHUT_RDWR);
        int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        // If /dev/null cannot be opened, the descriptor stays as shutdown left it.
        if (null >= 0) {
            dup2(null, fd_);
            close(null);
        }
    }
}

// Waits on changed_ instead of sleeping, so Stop's notify_all ends a reply delay at once, while
// other notifications recheck the predicate and keep waiting.
void PanelSimulator::SleepFor(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_.load(); });
}

}  // namespace sim
