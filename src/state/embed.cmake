# Turns a binary file into a C++ source that returns its bytes: cmake -DINPUT= -DOUTPUT= -DNAME=
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
     "#include <string_view>\nnamespace state {\nnamespace {\nconst char data[] = {${bytes} 0};\n}\n"
     "std::string_view ${NAME}() { return {data, sizeof data - 1}; }\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
