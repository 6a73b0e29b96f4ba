cmake_minimum_required(VERSION 3.20)
# Copies IN to OUT with @VERSION@ and @MAINTAINER@ filled in, then compresses OUT as Debian keeps
# its documentation (gzip -9n: no name or time stamp, so the same text gives the same bytes).
# Run as: cmake -DIN=... -DOUT=... -DVERSION=... [-DMAINTAINER=...] -DGZIP=... -P fill_template.cmake
file(READ ${IN} text)
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
string(REPLACE "@MAINTAINER@" "${MAINTAINER}" text "${text}")
file(WRITE ${OUT} "${text}")
execute_process(COMMAND ${GZIP} -9nf ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUT} failed")
endif()
