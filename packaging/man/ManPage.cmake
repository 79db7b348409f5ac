# Writes a man page from a command's --help text.
# cmake -DCOMMAND=exe -DNAME=faturon -DSUMMARY="..." -DVERSION=1.0 -DOUTPUT=faturon.1
#       [-DFILES=text-file] -P ManPage.cmake
# The help text goes in verbatim (no-fill), so the page always says what the command says.
execute_process(COMMAND ${COMMAND} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${COMMAND} --help failed (${status})")
endif()

# roff: a backslash is written \e; a line that starts with . or ' would be a request.
function(roff text out)
  string(REPLACE "\\" "\\e" text "\n${text}")
  string(REPLACE "\n." "\n\\&." text "${text}")
  string(REPLACE "\n'" "\n\\&'" text "${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(TOUPPER "${NAME}" titulo)
string(TIMESTAMP data "%Y-%m" UTC)   # honours SOURCE_DATE_EPOCH
roff("${help}" corpo)
set(pagina ".TH ${titulo} 1 \"${data}\" \"${NAME} ${VERSION}\" \"User Commands\"
.SH NAME
${NAME} \\- ${SUMMARY}
.SH DESCRIPTION
.nf
${corpo}
.fi
")
if(FILES)
  file(READ ${FILES} arquivos)
  roff("${arquivos}" arquivos)
  string(APPEND pagina ".SH FILES\n.nf\n${arquivos}\n.fi\n")
endif()
file(WRITE ${OUTPUT} "${pagina}")
