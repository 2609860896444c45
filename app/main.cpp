#include <cstdio>

int main() {
    std::puts("pelk-launch");
    return 0;
}
