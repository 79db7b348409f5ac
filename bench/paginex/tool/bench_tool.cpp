// The `paginex` command over the listing form, each step a process of its own as a user or a
// script starts it: run to a page file, run to PDF, and convert of that page file to PDF, for
// 10, 10,000, 100,000 and (asked for) 1,000,000 records. For each: the median wall and processor
// (user + system) time of several runs and the largest peak resident memory, from the
// operating system's accounting of the finished process. The machine may be shared: compare
// processor times and medians, not single wall times.
// Usage: bench_tool [MAX_RECORDS (default 100000)] [FOLDER (default /tmp)]
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Medida {
    double parede = 0, processador = 0;
    long picoKb = 0;
    int estado = 0;
};

Medida executa(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int nulo = open("/dev/null", O_WRONLY);
        dup2(nulo, STDOUT_FILENO);
        dup2(nulo, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Medida m;
    rusage u {};
    if (pid < 0 || wait4(pid, &m.estado, 0, &u) != pid) {
        m.estado = -1;
        return m;
    }
    m.parede = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    m.processador = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    m.picoKb = u.ru_maxrss;
    return m;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void mede(const char *passo, long registros, const std::vector<std::string> &args)
{
    const int vezes = registros <= 10000 ? 7 : registros <= 100000 ? 3 : 1;
    std::vector<double> parede, processador;
    long pico = 0;
    for (int i = 0; i < vezes; ++i) {
        const Medida m = executa(args);
        if (m.estado != 0) {
            std::printf("%-12s %9ld records: FAILED (status %d)\n", passo, registros, m.estado);
            std::exit(1);
        }
        parede.push_back(m.parede);
        processador.push_back(m.processador);
        pico = std::max(pico, m.picoKb);
    }
    std::printf("%-12s %9ld records: wall %7.3f s  processor %7.3f s  peak %6.1f MB  (median of %d)\n", passo,
                registros, mediana(parede), mediana(processador), pico / 1024.0, vezes);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const long maximo = argc > 1 ? std::atol(argv[1]) : 100000;
    const std::string pasta = argc > 2 ? argv[2] : "/tmp";
    char modelo[4096];
    std::snprintf(modelo, sizeof modelo, "%s/bench_toolXXXXXX", pasta.c_str());
    if (!mkdtemp(modelo)) {
        std::perror(modelo);
        return 1;
    }
    const std::string dir = modelo;
    const std::string tool = PAGINEX_TOOL, form = LISTING_FORM;
    for (long n : {10L, 10000L, 100000L, 1000000L}) {
        if (n > maximo)
            break;
        const std::string qpg = dir + "/l.qpg", pdf = dir + "/r.pdf", convertido = dir + "/c.pdf";
        const std::string registros = std::to_string(n);
        mede("run to QPG", n, {tool, "run", form, "--records", registros, "--out", qpg});
        mede("run to PDF", n, {tool, "run", form, "--records", registros, "--out", pdf});
        mede("convert", n, {tool, "convert", qpg, convertido});
        for (const std::string &f : {qpg, pdf, convertido})
            std::remove(f.c_str());
    }
    rmdir(dir.c_str());
    return 0;
}
