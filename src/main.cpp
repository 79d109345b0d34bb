// Program entry. Grows with the engine hub; for now it proves the build and the runtime tree.
#include <cstdio>

int main()
{
    std::FILE* log = std::fopen("quelbyrider.log", "w");
    if (log) {
        std::fprintf(log, "quelbyrider started\n");
        std::fprintf(log, "quelbyrider stopped\n");
        std::fclose(log);
    }
    std::printf("quelbyrider: started and stopped\n");
    return 0;
}
