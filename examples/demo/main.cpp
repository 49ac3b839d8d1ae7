#include <iostream>

int main() {
  std::cout << "corvane-demo\n";
  return 0;
}
