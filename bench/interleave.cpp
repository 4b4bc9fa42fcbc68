// Whole-process times of several programs measured side by side, round by round: each round
// runs every program once, in turn, so that a machine that slows down or speeds up during
// the measurement weighs on all of them alike (hyperfine measures one program's runs, then
// the next one's). Prints each program's median, quartiles and mean, and its median against
// the first program's.
//   voze_interleave ROUNDS WARMUP NAME COMMAND [NAME COMMAND]...
// A COMMAND is split at spaces and started without a shell.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Program {
    std::string Name;
    std::vector<std::string> Words;
    std::vector<double> Ms;
};

// The milliseconds from fork to the end of the program, or a negative number when it failed.
double RunOnce(const Program& program)
{
    std::vector<char*> argv;
    for (const std::string& word : program.Words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0) return -1;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Quantile(std::vector<double> sorted, double q)
{
    const double at = q * static_cast<double>(sorted.size() - 1);
    const size_t low = static_cast<size_t>(at);
    const size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (at - static_cast<double>(low));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 5 || (argc - 3) % 2 != 0) {
        std::fprintf(stderr, "usage: voze_interleave ROUNDS WARMUP NAME COMMAND [NAME COMMAND]...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int warmup = std::atoi(argv[2]);
    std::vector<Program> programs;
    for (int i = 3; i + 1 < argc; i += 2) {
        Program program{argv[i], {}, {}};
        std::istringstream words(argv[i + 1]);
        for (std::string word; words >> word;) program.Words.push_back(word);
        programs.push_back(std::move(program));
    }
    for (int round = 0; round < warmup + rounds; ++round)
        for (Program& program : programs) {
            const double ms = RunOnce(program);
            if (ms < 0) {
                std::fprintf(stderr, "%s failed\n", program.Name.c_str());
                return 1;
            }
            if (round >= warmup) program.Ms.push_back(ms);
        }
    double first = 0;
    for (Program& program : programs) {
        std::sort(program.Ms.begin(), program.Ms.end());
        const double median = Quantile(program.Ms, 0.5);
        if (first == 0) first = median;
        const double mean = std::accumulate(program.Ms.begin(), program.Ms.end(), 0.0) / program.Ms.size();
        std::printf("%-28s median %6.1f ms  (quartiles %5.1f-%5.1f, mean %5.1f)  %.2f x %s\n", program.Name.c_str(),
                    median, Quantile(program.Ms, 0.25), Quantile(program.Ms, 0.75), mean, median / first,
                    programs.front().Name.c_str());
    }
    return 0;
}
