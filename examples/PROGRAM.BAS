10 REM Пример листинга на Бейсике
20 FOR I=1 TO 10
30	PRINT "Привет, БК!"; I
40 NEXT I
50 END
