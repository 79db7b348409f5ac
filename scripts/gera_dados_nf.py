#!/usr/bin/env python3
"""Writes data/NFConfig.txt (default invoice layout) and data/CFOP.txt (CFOP codes).

Both are Windows-1252 sequential-text files, one record per line, CR LF line ends:
  NFConfig.txt  field, position, "description", line, column, width, height, 0, visible,
                alignment, font size   (millimetres from the sheet's top-left corner;
                alignment 0 left, 1 right, 2 centre)
  CFOP.txt      "code", "description", "nature of the operation"

Usage: scripts/gera_dados_nf.py [DATA_DIR]   (default: the repository's data/)
"""
import os
import sys

E, D, C = 0, 1, 2  # alignment

# Model 1/1A nota fiscal on a continuous form 240 mm wide, 12 in (305 mm) long.
# (code, description, line, column, width, height, visible, alignment, font size)
ESPECIAIS = [
    (-20, "Deslocamento da origem", 0, 0, 0, 0, False, E, 10),
    (-10, "Cabeçalho e linha de item", 100, 0, 0, 4.5, False, E, 10),
]
CAMPOS = [
    (1, "Saída (X)", 21, 151, 4, 4, True, C, 10),
    (2, "Entrada (X)", 21, 166, 4, 4, True, C, 10),
    (3, "Natureza da operação", 40, 12, 62, 5, True, E, 9),
    (4, "CFOP", 40, 76, 16, 5, True, C, 9),
    (5, "Inscrição estadual do substituto tributário", 40, 94, 50, 5, True, E, 9),
    (6, "Data limite para emissão", 40, 196, 30, 5, True, C, 9),
    (7, "Nome / razão social do destinatário", 52, 12, 120, 5, True, E, 9),
    (8, "CNPJ / CPF do destinatário", 52, 136, 52, 5, True, E, 9),
    (9, "Data da emissão", 52, 196, 30, 5, True, C, 9),
    (10, "Endereço do destinatário", 60, 12, 96, 5, True, E, 9),
    (11, "Bairro / distrito", 60, 112, 50, 5, True, E, 9),
    (12, "CEP", 60, 166, 24, 5, True, C, 9),
    (13, "Data da saída", 60, 196, 30, 5, True, C, 9),
    (14, "Município", 68, 12, 70, 5, True, E, 9),
    (15, "Fone / fax", 68, 86, 36, 5, True, E, 9),
    (16, "UF", 68, 124, 8, 5, True, C, 9),
    (17, "Inscrição estadual do destinatário", 68, 136, 52, 5, True, E, 9),
    (18, "Hora da saída", 68, 196, 30, 5, True, C, 9),
    (84, "Inscrição municipal do destinatário", 74, 136, 52, 5, True, E, 9),
    (19, "Data da fatura", 82, 12, 24, 5, True, C, 9),
    (20, "Número da fatura", 82, 38, 26, 5, True, C, 9),
    (21, "Valor da fatura", 82, 66, 30, 5, True, D, 9),
    (22, "Número da duplicata", 82, 98, 30, 5, True, C, 9),
    (23, "Vencimento da duplicata", 82, 130, 26, 5, True, C, 9),
    (24, "Desconto da fatura", 82, 158, 30, 5, True, D, 9),
    (25, "Reservado (fatura)", 82, 190, 20, 5, False, E, 9),
    (26, "Reservado (fatura)", 82, 212, 16, 5, False, E, 9),
    (27, "Endereço de cobrança", 89, 12, 176, 5, True, E, 9),
    (28, "Valor por extenso", 95, 12, 216, 9, True, E, 8),
    (29, "Código do produto", 0, 12, 16, 4.5, True, E, 8),
    (30, "Descrição do produto", 0, 29, 70, 4.5, True, E, 8),
    (31, "Classificação fiscal", 0, 100, 20, 4.5, True, C, 8),
    (32, "Situação tributária", 0, 121, 8, 4.5, True, C, 8),
    (33, "Unidade", 0, 130, 9, 4.5, True, C, 8),
    (34, "Quantidade", 0, 140, 16, 4.5, True, D, 8),
    (35, "Valor unitário", 0, 157, 20, 4.5, True, D, 8),
    (36, "Valor total do item", 0, 178, 22, 4.5, True, D, 8),
    (37, "Alíquota do ICMS", 0, 201, 8, 4.5, True, D, 8),
    (38, "Alíquota do IPI", 0, 210, 7, 4.5, True, D, 8),
    (39, "Valor do IPI", 0, 218, 14, 4.5, True, D, 8),
    (40, "Descrição dos serviços", 170, 12, 150, 13, True, E, 8),
    (42, "Valor total dos serviços", 172, 196, 32, 5, True, D, 9),
    (75, "Alíquota do ISS", 180, 166, 20, 5, True, D, 9),
    (41, "Valor do ISS", 180, 196, 32, 5, True, D, 9),
    (43, "Base de cálculo do ICMS", 194, 12, 40, 5, True, D, 9),
    (44, "Valor do ICMS", 194, 56, 40, 5, True, D, 9),
    (45, "Base de cálculo do ICMS substituição", 194, 100, 40, 5, True, D, 9),
    (46, "Valor do ICMS substituição", 194, 144, 40, 5, True, D, 9),
    (47, "Valor total dos produtos", 194, 188, 40, 5, True, D, 9),
    (48, "Valor do frete", 202, 12, 40, 5, True, D, 9),
    (49, "Valor do seguro", 202, 56, 40, 5, True, D, 9),
    (50, "Outras despesas acessórias", 202, 100, 40, 5, True, D, 9),
    (51, "Valor total do IPI", 202, 144, 40, 5, True, D, 9),
    (52, "Valor total da nota", 202, 188, 40, 5, True, D, 9),
    (76, "Alíquota do IRRF", 210, 12, 12, 5, True, D, 8),
    (80, "Valor do IRRF", 210, 26, 26, 5, True, D, 8),
    (77, "Alíquota da CSLL", 210, 56, 12, 5, True, D, 8),
    (81, "Valor da CSLL", 210, 70, 26, 5, True, D, 8),
    (78, "Alíquota do PIS", 210, 100, 12, 5, True, D, 8),
    (82, "Valor do PIS", 210, 114, 26, 5, True, D, 8),
    (79, "Alíquota da COFINS", 210, 144, 12, 5, True, D, 8),
    (83, "Valor da COFINS", 210, 158, 26, 5, True, D, 8),
    (53, "Nome / razão social do transportador", 222, 12, 90, 5, True, E, 9),
    (72, "Frete por conta (1 emitente, 2 destinatário)", 222, 106, 8, 5, True, C, 9),
    (73, "Placa do veículo", 222, 118, 22, 5, True, C, 9),
    (74, "UF da placa", 222, 142, 8, 5, True, C, 9),
    (57, "CNPJ / CPF do transportador", 222, 154, 50, 5, True, E, 9),
    (54, "Reservado (transportador)", 222, 206, 10, 5, False, E, 9),
    (55, "Reservado (transportador)", 222, 218, 10, 5, False, E, 9),
    (56, "Reservado (transportador)", 230, 206, 10, 5, False, E, 9),
    (58, "Endereço do transportador", 230, 12, 90, 5, True, E, 9),
    (59, "Município do transportador", 230, 106, 44, 5, True, E, 9),
    (60, "UF do transportador", 230, 142, 8, 5, True, C, 9),
    (61, "Inscrição estadual do transportador", 230, 154, 50, 5, True, E, 9),
    (62, "Quantidade de volumes", 238, 12, 20, 5, True, D, 9),
    (63, "Espécie dos volumes", 238, 36, 32, 5, True, E, 9),
    (64, "Marca dos volumes", 238, 72, 30, 5, True, E, 9),
    (65, "Numeração dos volumes", 238, 106, 30, 5, True, E, 9),
    (66, "Peso bruto", 238, 140, 30, 5, True, D, 9),
    (67, "Peso líquido", 238, 174, 30, 5, True, D, 9),
    (70, "Dados adicionais", 250, 12, 130, 20, True, E, 8),
    (71, "Texto da redução da base do ICMS", 272, 12, 130, 5, True, E, 8),
    (68, "Número da nota fiscal", 14, 196, 30, 6, True, C, 12),
    (69, "Número da nota fiscal (canhoto)", 292, 196, 30, 5, True, C, 10),
]


def numero(x):
    return ("%.2f" % x).rstrip("0").rstrip(".") if x != int(x) else str(int(x))


def linha_layout(c, desc, lin, col, larg, alt, vis, alin, fonte):
    assert 0 < len(desc) <= 50 and '"' not in desc
    return ",".join([str(c), str(c), '"%s"' % desc, numero(lin), numero(col), numero(larg), numero(alt), "0",
                     "#TRUE#" if vis else "#FALSE#", str(alin), numero(fonte)])


# CFOP: the last three digits with, per first digit, the description and nature. The first digit
# says the direction and scope: 1 entry in the state, 2 entry from another state, 3 entry from
# abroad; 5 exit in the state, 6 exit to another state, 7 exit abroad.
ESCOPO_ENTRADA = {1: "no estado", 2: "de outro estado", 3: "do exterior"}
ESCOPO_SAIDA = {5: "no estado", 6: "para outro estado", 7: "para o exterior"}

# (suffix, scopes, nature, description); "{e}" is replaced by the scope text.
ENTRADAS = [
    ("101", "123", "Compra", "Compra para industrialização ou produção rural {e}"),
    ("102", "123", "Compra", "Compra para comercialização {e}"),
    ("111", "12", "Compra", "Compra para industrialização de mercadoria recebida em consignação industrial {e}"),
    ("113", "12", "Compra", "Compra para comercialização de mercadoria recebida em consignação mercantil {e}"),
    ("116", "12", "Compra", "Compra para industrialização originada de encomenda para recebimento futuro {e}"),
    ("117", "12", "Compra", "Compra para comercialização originada de encomenda para recebimento futuro {e}"),
    ("118", "12", "Compra", "Compra de mercadoria para comercialização entregue pelo vendedor remetente por conta e ordem do adquirente originário {e}"),
    ("120", "12", "Compra", "Compra para industrialização em venda à ordem, já recebida do vendedor remetente {e}"),
    ("121", "12", "Compra", "Compra para comercialização em venda à ordem, já recebida do vendedor remetente {e}"),
    ("122", "12", "Compra", "Compra para industrialização em que a mercadoria foi remetida pelo fornecedor ao industrializador sem transitar pelo estabelecimento {e}"),
    ("124", "12", "Industrialização", "Industrialização efetuada por outra empresa {e}"),
    ("125", "12", "Industrialização", "Industrialização efetuada por outra empresa quando a mercadoria remetida não transitou pelo estabelecimento {e}"),
    ("126", "123", "Compra", "Compra para utilização na prestação de serviço {e}"),
    ("151", "1", "Transferência", "Transferência para industrialização ou produção rural {e}"),
    ("152", "1", "Transferência", "Transferência para comercialização {e}"),
    ("201", "123", "Devolução de venda", "Devolução de venda de produção do estabelecimento {e}"),
    ("202", "123", "Devolução de venda", "Devolução de venda de mercadoria adquirida ou recebida de terceiros {e}"),
    ("203", "12", "Devolução de venda", "Devolução de venda de produção do estabelecimento destinada à Zona Franca de Manaus ou Áreas de Livre Comércio {e}"),
    ("204", "12", "Devolução de venda", "Devolução de venda de mercadoria adquirida de terceiros destinada à Zona Franca de Manaus ou Áreas de Livre Comércio {e}"),
    ("208", "12", "Devolução", "Devolução de produção do estabelecimento remetida em transferência {e}"),
    ("209", "12", "Devolução", "Devolução de mercadoria adquirida de terceiros remetida em transferência {e}"),
    ("251", "123", "Compra de energia", "Compra de energia elétrica para distribuição ou comercialização {e}"),
    ("252", "12", "Compra de energia", "Compra de energia elétrica por estabelecimento industrial {e}"),
    ("253", "12", "Compra de energia", "Compra de energia elétrica por estabelecimento comercial {e}"),
    ("301", "123", "Aquisição de serviço", "Aquisição de serviço de comunicação para execução de serviço da mesma natureza {e}"),
    ("351", "123", "Aquisição de serviço", "Aquisição de serviço de transporte para execução de serviço da mesma natureza {e}"),
    ("352", "123", "Aquisição de serviço", "Aquisição de serviço de transporte por estabelecimento industrial {e}"),
    ("353", "123", "Aquisição de serviço", "Aquisição de serviço de transporte por estabelecimento comercial {e}"),
    ("356", "123", "Aquisição de serviço", "Aquisição de serviço de transporte por estabelecimento de produtor rural {e}"),
    ("401", "12", "Compra", "Compra para industrialização em operação com mercadoria sujeita à substituição tributária {e}"),
    ("403", "12", "Compra", "Compra para comercialização em operação com mercadoria sujeita à substituição tributária {e}"),
    ("407", "12", "Compra", "Compra de mercadoria para uso ou consumo cuja mercadoria está sujeita à substituição tributária {e}"),
    ("410", "12", "Devolução de venda", "Devolução de venda de produção do estabelecimento em operação com produto sujeito à substituição tributária {e}"),
    ("411", "12", "Devolução de venda", "Devolução de venda de mercadoria adquirida de terceiros sujeita à substituição tributária {e}"),
    ("414", "12", "Retorno", "Retorno de produção do estabelecimento remetida para venda fora do estabelecimento, sujeita à substituição tributária {e}"),
    ("415", "12", "Retorno", "Retorno de mercadoria adquirida de terceiros remetida para venda fora do estabelecimento, sujeita à substituição tributária {e}"),
    ("451", "1", "Retorno", "Retorno de animal do estabelecimento produtor {e}"),
    ("501", "12", "Entrada", "Entrada de mercadoria recebida com fim específico de exportação {e}"),
    ("503", "12", "Devolução", "Entrada decorrente de devolução de produto remetido com fim específico de exportação {e}"),
    ("551", "123", "Compra de ativo", "Compra de bem para o ativo imobilizado {e}"),
    ("552", "12", "Transferência", "Transferência de bem do ativo imobilizado {e}"),
    ("553", "123", "Devolução", "Devolução de venda de bem do ativo imobilizado {e}"),
    ("554", "12", "Retorno", "Retorno de bem do ativo imobilizado remetido para uso fora do estabelecimento {e}"),
    ("555", "12", "Entrada", "Entrada de bem do ativo imobilizado de terceiro remetido para uso no estabelecimento {e}"),
    ("556", "123", "Compra", "Compra de material para uso ou consumo {e}"),
    ("557", "12", "Transferência", "Transferência de material para uso ou consumo {e}"),
    ("601", "1", "Crédito de ICMS", "Recebimento, por transferência, de crédito de ICMS {e}"),
    ("602", "1", "Crédito de ICMS", "Recebimento, por transferência, de saldo credor de ICMS de outro estabelecimento da mesma empresa {e}"),
    ("603", "12", "Ressarcimento", "Ressarcimento de ICMS retido por substituição tributária {e}"),
    ("901", "12", "Remessa para industrialização", "Entrada para industrialização por conta e ordem do adquirente da mercadoria {e}"),
    ("902", "12", "Retorno de industrialização", "Retorno de mercadoria remetida para industrialização por conta e ordem do adquirente {e}"),
    ("903", "12", "Retorno de industrialização", "Entrada de mercadoria remetida para industrialização e não aplicada no referido processo {e}"),
    ("904", "12", "Retorno", "Retorno de remessa para venda fora do estabelecimento {e}"),
    ("905", "12", "Entrada para depósito", "Entrada de mercadoria recebida para depósito em depósito fechado ou armazém geral {e}"),
    ("906", "12", "Retorno de depósito", "Retorno de mercadoria remetida para depósito fechado ou armazém geral {e}"),
    ("908", "12", "Comodato", "Entrada de bem por conta de contrato de comodato {e}"),
    ("909", "12", "Retorno de comodato", "Retorno de bem remetido por conta de contrato de comodato {e}"),
    ("910", "12", "Bonificação", "Entrada de bonificação, doação ou brinde {e}"),
    ("911", "12", "Amostra grátis", "Entrada de amostra grátis {e}"),
    ("912", "12", "Demonstração", "Entrada de mercadoria ou bem recebido para demonstração {e}"),
    ("913", "12", "Retorno de demonstração", "Retorno de mercadoria ou bem remetido para demonstração {e}"),
    ("914", "12", "Retorno", "Retorno de mercadoria ou bem remetido para exposição ou feira {e}"),
    ("915", "12", "Conserto", "Entrada de mercadoria ou bem recebido para conserto ou reparo {e}"),
    ("916", "12", "Retorno de conserto", "Retorno de mercadoria ou bem remetido para conserto ou reparo {e}"),
    ("917", "12", "Consignação", "Entrada de mercadoria recebida em consignação mercantil ou industrial {e}"),
    ("918", "12", "Devolução de consignação", "Devolução de mercadoria remetida em consignação mercantil ou industrial {e}"),
    ("920", "12", "Vasilhame", "Entrada de vasilhame ou sacaria {e}"),
    ("921", "12", "Retorno de vasilhame", "Retorno de vasilhame ou sacaria {e}"),
    ("922", "12", "Simples faturamento", "Lançamento efetuado a título de simples faturamento decorrente de compra para recebimento futuro {e}"),
    ("923", "12", "Entrada", "Entrada de mercadoria recebida do vendedor remetente, em venda à ordem {e}"),
    ("924", "12", "Industrialização", "Entrada para industrialização por conta e ordem do adquirente, quando a mercadoria não transitar pelo seu estabelecimento {e}"),
    ("925", "12", "Retorno de industrialização", "Retorno de mercadoria remetida para industrialização por conta e ordem do adquirente, quando não transitou pelo seu estabelecimento {e}"),
    ("926", "1", "Reclassificação", "Lançamento de reclassificação de mercadoria decorrente de formação de kit ou de sua desagregação {e}"),
    ("949", "123", "Outras entradas", "Outra entrada de mercadoria ou prestação de serviço não especificada {e}"),
]

SAIDAS = [
    ("101", "567", "Venda", "Venda de produção do estabelecimento {e}"),
    ("102", "567", "Venda", "Venda de mercadoria adquirida ou recebida de terceiros {e}"),
    ("103", "56", "Venda", "Venda de produção do estabelecimento efetuada fora do estabelecimento {e}"),
    ("104", "56", "Venda", "Venda de mercadoria adquirida de terceiros efetuada fora do estabelecimento {e}"),
    ("105", "56", "Venda", "Venda de produção do estabelecimento que não deva por ele transitar {e}"),
    ("106", "56", "Venda", "Venda de mercadoria adquirida de terceiros que não deva por ele transitar {e}"),
    ("107", "6", "Venda", "Venda de produção do estabelecimento destinada a não contribuinte {e}"),
    ("108", "6", "Venda", "Venda de mercadoria adquirida de terceiros destinada a não contribuinte {e}"),
    ("109", "56", "Venda", "Venda de produção do estabelecimento destinada à Zona Franca de Manaus ou Áreas de Livre Comércio {e}"),
    ("110", "56", "Venda", "Venda de mercadoria adquirida de terceiros destinada à Zona Franca de Manaus ou Áreas de Livre Comércio {e}"),
    ("111", "56", "Venda", "Venda de produção do estabelecimento remetida anteriormente em consignação industrial {e}"),
    ("112", "56", "Venda", "Venda de mercadoria adquirida de terceiros remetida anteriormente em consignação industrial {e}"),
    ("113", "56", "Venda", "Venda de produção do estabelecimento remetida anteriormente em consignação mercantil {e}"),
    ("114", "56", "Venda", "Venda de mercadoria adquirida de terceiros remetida anteriormente em consignação mercantil {e}"),
    ("115", "56", "Venda", "Venda de mercadoria adquirida de terceiros recebida anteriormente em consignação mercantil {e}"),
    ("116", "56", "Venda", "Venda de produção do estabelecimento originada de encomenda para entrega futura {e}"),
    ("117", "56", "Venda", "Venda de mercadoria adquirida de terceiros originada de encomenda para entrega futura {e}"),
    ("118", "56", "Venda", "Venda de produção do estabelecimento entregue ao destinatário por conta e ordem do adquirente originário, em venda à ordem {e}"),
    ("119", "56", "Venda", "Venda de mercadoria adquirida de terceiros entregue ao destinatário por conta e ordem do adquirente originário, em venda à ordem {e}"),
    ("120", "56", "Venda", "Venda de mercadoria adquirida de terceiros entregue ao destinatário pelo vendedor remetente, em venda à ordem {e}"),
    ("122", "56", "Venda", "Venda de produção do estabelecimento remetida para industrialização por conta e ordem do adquirente, sem transitar pelo estabelecimento {e}"),
    ("123", "56", "Venda", "Venda de mercadoria adquirida de terceiros remetida para industrialização por conta e ordem do adquirente, sem transitar pelo estabelecimento {e}"),
    ("124", "56", "Industrialização", "Industrialização efetuada para outra empresa {e}"),
    ("125", "56", "Industrialização", "Industrialização efetuada para outra empresa quando a mercadoria recebida não transitar pelo estabelecimento adquirente {e}"),
    ("151", "56", "Transferência", "Transferência de produção do estabelecimento {e}"),
    ("152", "56", "Transferência", "Transferência de mercadoria adquirida ou recebida de terceiros {e}"),
    ("201", "567", "Devolução de compra", "Devolução de compra para industrialização ou produção rural {e}"),
    ("202", "567", "Devolução de compra", "Devolução de compra para comercialização {e}"),
    ("208", "56", "Devolução", "Devolução de mercadoria recebida em transferência para industrialização {e}"),
    ("209", "56", "Devolução", "Devolução de mercadoria recebida em transferência para comercialização {e}"),
    ("210", "56", "Devolução de compra", "Devolução de compra para utilização na prestação de serviço {e}"),
    ("251", "567", "Venda de energia", "Venda de energia elétrica para distribuição ou comercialização {e}"),
    ("252", "56", "Venda de energia", "Venda de energia elétrica para estabelecimento industrial {e}"),
    ("253", "56", "Venda de energia", "Venda de energia elétrica para estabelecimento comercial {e}"),
    ("258", "56", "Venda de energia", "Venda de energia elétrica a não contribuinte {e}"),
    ("301", "567", "Prestação de serviço", "Prestação de serviço de comunicação para execução de serviço da mesma natureza {e}"),
    ("351", "567", "Prestação de serviço", "Prestação de serviço de transporte para execução de serviço da mesma natureza {e}"),
    ("352", "56", "Prestação de serviço", "Prestação de serviço de transporte a estabelecimento industrial {e}"),
    ("353", "56", "Prestação de serviço", "Prestação de serviço de transporte a estabelecimento comercial {e}"),
    ("357", "56", "Prestação de serviço", "Prestação de serviço de transporte a não contribuinte {e}"),
    ("401", "56", "Venda", "Venda de produção do estabelecimento em operação com produto sujeito à substituição tributária, como contribuinte substituto {e}"),
    ("402", "56", "Venda", "Venda de produção do estabelecimento de produto sujeito à substituição tributária, em operação entre contribuintes substitutos do mesmo produto {e}"),
    ("403", "56", "Venda", "Venda de mercadoria adquirida de terceiros sujeita à substituição tributária, como contribuinte substituto {e}"),
    ("405", "5", "Venda", "Venda de mercadoria adquirida de terceiros sujeita à substituição tributária, como contribuinte substituído {e}"),
    ("408", "56", "Transferência", "Transferência de produção do estabelecimento em operação com produto sujeito à substituição tributária {e}"),
    ("409", "56", "Transferência", "Transferência de mercadoria adquirida de terceiros sujeita à substituição tributária {e}"),
    ("410", "56", "Devolução de compra", "Devolução de compra para industrialização em operação com mercadoria sujeita à substituição tributária {e}"),
    ("411", "56", "Devolução de compra", "Devolução de compra para comercialização em operação com mercadoria sujeita à substituição tributária {e}"),
    ("412", "56", "Devolução de compra", "Devolução de bem do ativo imobilizado adquirido em operação com mercadoria sujeita à substituição tributária {e}"),
    ("413", "56", "Devolução de compra", "Devolução de mercadoria para uso ou consumo adquirida em operação sujeita à substituição tributária {e}"),
    ("414", "56", "Remessa", "Remessa de produção do estabelecimento para venda fora do estabelecimento, sujeita à substituição tributária {e}"),
    ("415", "56", "Remessa", "Remessa de mercadoria adquirida de terceiros para venda fora do estabelecimento, sujeita à substituição tributária {e}"),
    ("501", "56", "Remessa para exportação", "Remessa de produção do estabelecimento com fim específico de exportação {e}"),
    ("502", "56", "Remessa para exportação", "Remessa de mercadoria adquirida de terceiros com fim específico de exportação {e}"),
    ("504", "56", "Remessa para formação de lote", "Remessa de mercadoria para formação de lote de exportação, de produção do estabelecimento {e}"),
    ("551", "567", "Venda de ativo", "Venda de bem do ativo imobilizado {e}"),
    ("552", "56", "Transferência", "Transferência de bem do ativo imobilizado {e}"),
    ("553", "567", "Devolução", "Devolução de compra de bem para o ativo imobilizado {e}"),
    ("554", "56", "Remessa", "Remessa de bem do ativo imobilizado para uso fora do estabelecimento {e}"),
    ("555", "56", "Devolução", "Devolução de bem do ativo imobilizado de terceiro recebido para uso no estabelecimento {e}"),
    ("556", "567", "Devolução", "Devolução de compra de material de uso ou consumo {e}"),
    ("557", "56", "Transferência", "Transferência de material de uso ou consumo {e}"),
    ("601", "5", "Transferência de crédito", "Transferência de crédito de ICMS acumulado {e}"),
    ("602", "5", "Transferência de saldo", "Transferência de saldo credor de ICMS para outro estabelecimento da mesma empresa {e}"),
    ("603", "56", "Ressarcimento", "Ressarcimento de ICMS retido por substituição tributária {e}"),
    ("901", "56", "Remessa para industrialização", "Remessa para industrialização por encomenda {e}"),
    ("902", "56", "Retorno de industrialização", "Retorno de mercadoria utilizada na industrialização por encomenda {e}"),
    ("903", "56", "Retorno", "Retorno de mercadoria recebida para industrialização e não aplicada no referido processo {e}"),
    ("904", "56", "Remessa para venda fora", "Remessa para venda fora do estabelecimento {e}"),
    ("905", "56", "Remessa para depósito", "Remessa para depósito fechado ou armazém geral {e}"),
    ("906", "56", "Retorno de depósito", "Retorno de mercadoria depositada em depósito fechado ou armazém geral {e}"),
    ("908", "56", "Remessa em comodato", "Remessa de bem por conta de contrato de comodato {e}"),
    ("909", "56", "Retorno de comodato", "Retorno de bem recebido por conta de contrato de comodato {e}"),
    ("910", "56", "Bonificação", "Remessa em bonificação, doação ou brinde {e}"),
    ("911", "56", "Amostra grátis", "Remessa de amostra grátis {e}"),
    ("912", "56", "Remessa para demonstração", "Remessa de mercadoria ou bem para demonstração {e}"),
    ("913", "56", "Retorno de demonstração", "Retorno de mercadoria ou bem recebido para demonstração {e}"),
    ("914", "56", "Remessa para exposição", "Remessa de mercadoria ou bem para exposição ou feira {e}"),
    ("915", "56", "Remessa para conserto", "Remessa de mercadoria ou bem para conserto ou reparo {e}"),
    ("916", "56", "Retorno de conserto", "Retorno de mercadoria ou bem recebido para conserto ou reparo {e}"),
    ("917", "56", "Remessa em consignação", "Remessa de mercadoria em consignação mercantil ou industrial {e}"),
    ("918", "56", "Devolução de consignação", "Devolução de mercadoria recebida em consignação mercantil ou industrial {e}"),
    ("920", "56", "Remessa de vasilhame", "Remessa de vasilhame ou sacaria {e}"),
    ("921", "56", "Devolução de vasilhame", "Devolução de vasilhame ou sacaria {e}"),
    ("922", "56", "Simples faturamento", "Lançamento efetuado a título de simples faturamento decorrente de venda para entrega futura {e}"),
    ("923", "56", "Remessa por conta e ordem", "Remessa de mercadoria por conta e ordem de terceiros, em venda à ordem {e}"),
    ("924", "56", "Remessa para industrialização", "Remessa para industrialização por conta e ordem do adquirente, quando a mercadoria não transitar pelo seu estabelecimento {e}"),
    ("925", "56", "Retorno de industrialização", "Retorno de mercadoria recebida para industrialização por conta e ordem do adquirente, quando não transitou pelo seu estabelecimento {e}"),
    ("926", "5", "Reclassificação", "Lançamento de reclassificação de mercadoria decorrente de formação de kit ou de sua desagregação {e}"),
    ("927", "5", "Baixa de estoque", "Lançamento a título de baixa de estoque por perda, roubo ou deterioração {e}"),
    ("929", "56", "Lançamento", "Lançamento relativo a operação registrada em equipamento emissor de cupom fiscal {e}"),
    ("949", "567", "Outras saídas", "Outra saída de mercadoria ou prestação de serviço não especificada {e}"),
]


def cfops():
    r = []
    for tabela, escopos in ((ENTRADAS, ESCOPO_ENTRADA), (SAIDAS, ESCOPO_SAIDA)):
        for d in sorted(escopos):
            for sufixo, onde, natureza, desc in tabela:
                if str(d) in onde:
                    texto = desc.format(e=escopos[d])
                    assert len(texto) <= 255 and '"' not in texto
                    r.append(("%d.%s" % (d, sufixo), texto, natureza))
    r.sort()
    return r


def escreve(caminho, linhas):
    with open(caminho, "wb") as f:
        f.write("".join(l + "\r\n" for l in linhas).encode("cp1252"))


def main():
    pasta = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    codigos = [c[0] for c in ESPECIAIS + CAMPOS]
    assert len(set(codigos)) == len(codigos)
    assert sorted(c for c in codigos if c > 0) == list(range(1, 85))
    escreve(os.path.join(pasta, "NFConfig.txt"), [linha_layout(*c) for c in ESPECIAIS + sorted(CAMPOS)])
    escreve(os.path.join(pasta, "CFOP.txt"), ['"%s","%s","%s"' % c for c in cfops()])


if __name__ == "__main__":
    main()
