// A server program for the installer tests: appends its arguments, one per
// line after a line "--", to the file named by PELOMARIX_TEST_SERVERLOG and
// ends with the status in PELOMARIX_TEST_SERVER_STATUS (0 without it).

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (const char* log = std::getenv("PELOMARIX_TEST_SERVERLOG")) {
        std::ofstream out(log, std::ios::app);
        out << "--\n";
        for (int i = 0; i < argc; ++i) out << argv[i] << "\n";
    }
    const char* status = std::getenv("PELOMARIX_TEST_SERVER_STATUS");
    return status ? std::atoi(status) : 0;
}
