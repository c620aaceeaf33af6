// The other end of a bare pipe round trip: every input line comes straight back. The Fairy
// pipe benchmark measures it beside Fairy's answers.
#include <cstdio>
#include <string>

int main()
{
    std::string line;
    char chunk[1 << 16];
    while (std::fgets(chunk, sizeof chunk, stdin)) {
        line += chunk;
        if (line.back() != '\n') continue;
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        line.clear();
    }
    return 0;
}
