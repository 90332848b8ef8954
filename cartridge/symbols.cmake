# cmake -DNM=<nm> -DELF=<elf> -DOUT=<listing> -P symbols.cmake: the image's symbol listing, by address.
execute_process(COMMAND ${NM} -n ${ELF} OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${ELF}")
endif()
