// The guard programs' whole code: the library linked whole beside it is the point (cmake/Tovrin.cmake).
int main()
{
    return 0;
}
