// The program each layer is linked whole into (cmake/layers.cmake): it runs nothing, it only has to link.
int main() { return 0; }
