#include <cstdio>

int main(int argc, char** argv)
{
    std::puts("Orvex: the main window is not built yet.");
    return 0;
}
