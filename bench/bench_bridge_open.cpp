// Opening the same register of 100 000 records x 10 fields through the bridge and from the local
// file with the program's register loader, end to end: the wall time of each open, so that the
// bridge's open counts the script (php-cgi), MariaDB and the web server as well as the client.
// The two alternate over several rounds; prints min / median / max of the times and of the ratio
// bridge / local of each round (target 2), and the processor time of each part of the bridge's
// open: the client, php-cgi, MariaDB and lighttpd, read from the kernel's account of each process.
//
// Peak resident memory of each open is measured in a process of its own that opens the register
// once, so that neither peak includes the other's: the most resident memory (VmHWM), and the most
// anonymous and file-backed resident memory seen by a sampler (the local open maps the database
// file, so its file-backed pages grow with the register, and only the anonymous memory compares
// the two). Target: the bridge's anonymous memory within 1.2x the local open's.
//
// Needs the test services (source the env of scripts/services-start.sh); without QV_BRIDGE_URL
// it says so and ends. The register is made the way scripts/make-sample-register.sh makes it,
// in a data folder of the bench's own and in a table of its own on the bridge.
//
//   bench_bridge_open [records] [rounds]

#include "BenchKit.h"
#include "store/Bridge.h"
#include "store/BridgeQueryReply.h"
#include "store/RegisterSql.h"
#include "store/RemovalSql.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double WallSeconds(const std::function<void()>& job) {
    const Clock::time_point start = Clock::now();
    job();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fields of /proc/<pid>/stat after the process's name, from the state (field 3) on; none
// when the process is gone.
std::vector<std::string> StatFieldsAfterName(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos || close + 2 > text.size()) {
        return fields;
    }
    std::istringstream words(text.substr(close + 2));
    for (std::string field; words >> field;) {
        fields.push_back(field);
    }
    return fields;
}

// The processor time a process (all its threads) has taken so far: utime (field 14) and
// stime (field 15).
double ProcessCpuSeconds(int pid) {
    const std::vector<std::string> fields = StatFieldsAfterName(pid);
    if (fields.size() < 13) {
        return 0;
    }
    const unsigned long long ticks = std::strtoull(fields[11].c_str(), nullptr, 10) +
                                     std::strtoull(fields[12].c_str(), nullptr, 10);
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The parent process (field 4).
int ParentPid(int pid) {
    const std::vector<std::string> fields = StatFieldsAfterName(pid);
    return fields.size() < 2 ? 0 : std::atoi(fields[1].c_str());
}

// Every living process below `root` (the php-cgi processes below lighttpd).
std::vector<int> Descendants(int root) {
    std::vector<std::pair<int, int>> processes; // pid, parent
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (!name.empty() && bench::yardstick::AllDigits(name)) {
            const int pid = std::atoi(name.c_str());
            processes.emplace_back(pid, ParentPid(pid));
        }
    }
    std::vector<int> found{root};
    for (std::size_t next = 0; next < found.size(); ++next) {
        for (const auto& [pid, parent] : processes) {
            if (parent == found[next]) {
                found.push_back(pid);
            }
        }
    }
    found.erase(found.begin());
    return found;
}

// The services' processes whose processor time the bridge's open counts.
struct ServerProcesses {
    int mariadb = 0;
    int lighttpd = 0;

    static ServerProcesses FromEnv() {
        ServerProcesses server;
        if (const char* socket = std::getenv("QV_MARIADB_SOCKET")) {
            std::ifstream pidFile(std::filesystem::path(socket).parent_path() / "mariadbd.pid");
            pidFile >> server.mariadb;
        }
        if (const char* pid = std::getenv("QV_DOWNLOAD_SERVER_PID")) {
            server.lighttpd = std::atoi(pid);
        }
        return server;
    }
};

struct ServerCpu {
    double php = 0;
    double mariadb = 0;
    double lighttpd = 0;

    static ServerCpu Now(const ServerProcesses& server) {
        ServerCpu cpu;
        if (server.mariadb > 0) {
            cpu.mariadb = ProcessCpuSeconds(server.mariadb);
        }
        if (server.lighttpd > 0) {
            cpu.lighttpd = ProcessCpuSeconds(server.lighttpd);
            for (int pid : Descendants(server.lighttpd)) {
                cpu.php += ProcessCpuSeconds(pid);
            }
        }
        return cpu;
    }
};

// Resident memory of this process, sampled every millisecond while it lives: the most
// anonymous and the most file-backed memory seen.
class ResidentSampler {
public:
    ResidentSampler() : m_thread([this] { Run(); }) {}
    ~ResidentSampler() { Stop(); }
    ResidentSampler(const ResidentSampler&) = delete;
    ResidentSampler& operator=(const ResidentSampler&) = delete;

    void Stop() {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
            Sample();
        }
    }
    std::size_t PeakAnon() const { return m_peakAnon; }
    std::size_t PeakFile() const { return m_peakFile; }

private:
    void Sample() {
        m_peakAnon = std::max(m_peakAnon, bench::ProcessStatusBytes("RssAnon"));
        m_peakFile = std::max(m_peakFile, bench::ProcessStatusBytes("RssFile"));
    }
    void Run() {
        while (!m_stop) {
            Sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::atomic<bool> m_stop{false};
    std::size_t m_peakAnon = 0;
    std::size_t m_peakFile = 0;
    std::thread m_thread;
};

// What a process that opened the register once reports of its memory, in bytes.
struct PeakMemory {
    std::size_t before = 0;     // VmRSS before the open
    std::size_t peak = 0;       // VmHWM over the open
    std::size_t anonBefore = 0; // RssAnon before the open
    std::size_t peakAnon = 0;
    std::size_t peakFile = 0;
    int rows = 0;
    bool ok = false;
};

// The window's open of the register `table` on either backend.
struct Opener {
    TmainForm& main;
    std::string table;
    std::string bridgeUrl; // empty: the local file

    void Use() const {
        LoginForm->IsMySQL = !bridgeUrl.empty();
        LoginForm->PhpSqlUrl = bridgeUrl;
        main.CurTable = table;
    }
    void Open() const {
        Use();
        main.OpenTROV(main.CurTable);
    }
    int Rows() const { return main.ListView1->Items()->Count(); }
};

// In a process of its own: opens once and prints its memory on one line.
int MeasurePeak(const std::string& dbPath, const std::string& table, const std::string& url) {
    bench::MainWindowBench window("bridge-open-peak");
    window.Main().DbPath = dbPath;
    const Opener opener{window.Main(), table, url};
    opener.Use();
    PeakMemory memory;
    memory.before = bench::ResidentBytes();
    memory.anonBefore = bench::ProcessStatusBytes("RssAnon");
    bench::ResetPeakResident();
    {
        ResidentSampler sampler;
        opener.Open();
        sampler.Stop();
        memory.peakAnon = sampler.PeakAnon();
        memory.peakFile = sampler.PeakFile();
    }
    memory.peak = bench::PeakResidentBytes();
    std::printf("%zu %zu %zu %zu %zu %d\n", memory.before, memory.peak, memory.anonBefore,
                memory.peakAnon, memory.peakFile, opener.Rows());
    return 0;
}

PeakMemory PeakInOwnProcess(const std::string& dbPath, const std::string& table,
                            const std::string& url) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command =
        "'" + self + "' --peak '" + dbPath + "' '" + table + "' '" + url + "'";
    PeakMemory memory;
    std::unique_ptr<FILE, int (*)(FILE*)> child(::popen(command.c_str(), "r"), ::pclose);
    if (child &&
        std::fscanf(child.get(), "%zu %zu %zu %zu %zu %d", &memory.before, &memory.peak,
                    &memory.anonBefore, &memory.peakAnon, &memory.peakFile, &memory.rows) == 6) {
        memory.ok = true;
    }
    return memory;
}

void PrintPeak(const char* name, const PeakMemory& memory) {
    std::printf("%-26s VmHWM %7.1f MB (+%6.1f over the %5.1f MB before), RssAnon peak %7.1f MB "
                "(+%6.1f), RssFile peak %6.1f MB\n",
                name, bench::Megabytes(memory.peak), bench::Megabytes(memory.peak - memory.before),
                bench::Megabytes(memory.before), bench::Megabytes(memory.peakAnon),
                bench::Megabytes(memory.peakAnon - memory.anonBefore),
                bench::Megabytes(memory.peakFile));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--peak") == 0) {
        return MeasurePeak(argv[2], argv[3], argv[4]);
    }
    const char* url = std::getenv("QV_BRIDGE_URL");
    if (url == nullptr || *url == '\0') {
        std::printf("bench_bridge_open: QV_BRIDGE_URL is not set; source the env of "
                    "scripts/services-start.sh to run it\n");
        return 0;
    }
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const ServerProcesses server = ServerProcesses::FromEnv();
    int status = 0;

    bench::MainWindowBench window("bridge-open");
    TmainForm& main = window.Main();
    const fixtures::Register reg = window.MakeSampleRegister(records);
    fixtures::Register remote = reg;
    remote.table = reg.table + std::to_string(::getpid());
    {
        fixtures::BridgeSink sink(url);
        sink.Exec(store::kUserTable, store::CreateUserTableSql(store::Dialect::Bridge));
        fixtures::CreateRegister(sink, remote);
        fixtures::AddGeneratedRecords(sink, remote, records, Date());
    }
    const Opener local{main, reg.table, ""};
    const Opener bridge{main, remote.table, url};
    auto empty = [&] { main.ListView1->Items()->Clear(); };

    // Warm-up: the first open of each also loads what the process loads once.
    local.Open();
    bridge.Open();
    for (const Opener* opener : {&local, &bridge}) {
        if (opener->Rows() != records) {
            std::fprintf(stderr, "%s open shows %d rows, not %d\n",
                         opener->bridgeUrl.empty() ? "the local" : "the bridge's", opener->Rows(),
                         records);
            status = 1;
        }
    }

    // The row query alone, its rows counted as they arrive without filling the list: what the
    // open spends on the reply apart from showing its rows.
    const std::string rowQuery = store::SelectRecordsSql(
        store::Dialect::Bridge, remote.table, fixtures::ItemNames(remote), store::RowFilter{});
    auto readReply = [&] {
        BridgeQueryReply reply;
        int rows = 0;
        if (store::BridgeQuery(url, store::RecordsTableName(remote.table), rowQuery, reply,
                               [&rows](const BridgeQueryReply&) { ++rows; }) !=
                store::BridgeQueryResult::Loaded ||
            rows != records) {
            std::fprintf(stderr, "the row query did not load %d rows\n", records);
        }
    };

    bench::Rounds localTimes, bridgeTimes, ratios, clientCpu, phpCpu, mariadbCpu, lighttpdCpu;
    bench::Rounds replyTimes, replyCpu;
    for (int round = 0; round < rounds; ++round) {
        empty();
        const double localTook = WallSeconds([&] { local.Open(); });
        localTimes.Add(localTook);
        empty();
        const ServerCpu before = ServerCpu::Now(server);
        double client = 0;
        const double took =
            WallSeconds([&] { client = bench::CpuSeconds([&] { bridge.Open(); }); });
        const ServerCpu after = ServerCpu::Now(server);
        bridgeTimes.Add(took);
        ratios.Add(took / localTook);
        clientCpu.Add(client);
        phpCpu.Add(after.php - before.php);
        mariadbCpu.Add(after.mariadb - before.mariadb);
        lighttpdCpu.Add(after.lighttpd - before.lighttpd);
        double replyClient = 0;
        replyTimes.Add(WallSeconds([&] { replyClient = bench::CpuSeconds(readReply); }));
        replyCpu.Add(replyClient);
    }

    const PeakMemory localPeak = PeakInOwnProcess(main.DbPath, local.table, "");
    const PeakMemory bridgePeak = PeakInOwnProcess(main.DbPath, bridge.table, url);
    for (const PeakMemory* memory : {&localPeak, &bridgePeak}) {
        if (!memory->ok || memory->rows != records) {
            std::fprintf(stderr, "a peak-memory process did not open %d rows\n", records);
            status = 1;
        }
    }

    std::printf("records                    %d x %zu fields, %d rounds, min / median / max\n",
                records, reg.fields.size(), rounds);
    std::printf("OpenTROV, local            %s s wall\n", localTimes.Text("%.3f").c_str());
    std::printf("OpenTROV, bridge           %s s wall, ratio to local %s (target 2)\n",
                bridgeTimes.Text("%.3f").c_str(), ratios.Text().c_str());
    std::printf("  client CPU               %s s\n", clientCpu.Text("%.3f").c_str());
    std::printf("  php-cgi CPU              %s s\n", phpCpu.Text("%.3f").c_str());
    std::printf("  MariaDB CPU              %s s\n", mariadbCpu.Text("%.3f").c_str());
    std::printf("  lighttpd CPU             %s s\n", lighttpdCpu.Text("%.3f").c_str());
    std::printf("row query read alone       %s s wall, client CPU %s s\n",
                replyTimes.Text("%.3f").c_str(), replyCpu.Text("%.3f").c_str());
    PrintPeak("peak memory, local", localPeak);
    PrintPeak("peak memory, bridge", bridgePeak);
    // The figure is the anonymous memory: the local open's resident memory also counts the
    // database pages it maps, which the bridge's open never reads.
    std::printf(
        "bridge / local             RssAnon growth %.2f (target 1.2); RssAnon peak %.2f, "
        "VmHWM %.2f, VmHWM growth %.2f\n",
        bench::Ratio(bridgePeak.peakAnon - bridgePeak.anonBefore,
                     localPeak.peakAnon - localPeak.anonBefore),
        bench::Ratio(bridgePeak.peakAnon, localPeak.peakAnon),
        bench::Ratio(bridgePeak.peak, localPeak.peak),
        bench::Ratio(bridgePeak.peak - bridgePeak.before, localPeak.peak - localPeak.before));

    fixtures::BridgeSink sink(url);
    sink.Exec(remote.table, store::DropRecordsTableSql(store::Dialect::Bridge, remote.table));
    sink.Exec(remote.table, store::DropTableSql(remote.table));
    sink.Exec(store::kIndexTable, store::DeleteRegisterIndexSql(remote.table));
    return status;
}
