CREATE TABLE col (id integer primary key, models text); INSERT INTO col VALUES (1, printf('%.*c', 100000, '['));
CREATE TABLE notes (id integer primary key, mid integer, flds text); INSERT INTO notes VALUES (1, 1, 'dog' || char(31) || 'собака'), (2, 1, '<b>cat</b>' || char(31) || 'ко́шка'), (3, 2, 'x' || char(31) || 'y');
